/*
 * Holds the one hooks object of the program, created on the first call to goodsWindowHooks.
 */
#include "masterdata/goods/GoodsWindowHooks.h"

GoodsWindowHooks& goodsWindowHooks() {
    static GoodsWindowHooks hooks;
    return hooks;
}
