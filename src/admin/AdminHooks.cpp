#include "admin/AdminHooks.h"

// A function-local static, created on the first call and shared by every caller.
AdminHooks& adminHooks() {
    static AdminHooks hooks;
    return hooks;
}
