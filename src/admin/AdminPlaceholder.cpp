// The administration windows live in this library.
