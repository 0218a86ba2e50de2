/*
 * Gives the one shared GoodsWindowHooks, created on first call.
 */
#include "masterdata/GoodsWindowHooks.h"

GoodsWindowHooks& goodsWindowHooks() {
    static GoodsWindowHooks hooks;
    return hooks;
}
