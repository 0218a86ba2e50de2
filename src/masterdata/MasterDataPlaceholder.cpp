// The master-data windows live in this library.
