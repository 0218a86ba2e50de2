#pragma once

#include "masterdata/bom/BillOfMaterials.h"

#include <QString>
#include <functional>

class QWidget;

// Windows of other parts of the program that the goods windows open. Whoever builds those
// windows sets the hook once (at start-up); an unset hook leaves its button without effect.
struct GoodsWindowHooks {
    // The bill-of-materials import, adding lines under the owner.
    std::function<void(QWidget* parent, const BomOwner& owner)> openBomImport;
    // The goods import wizard and the barcode labels of the catalogue.
    std::function<void(QWidget* parent)> openGoodsImport;
    std::function<void(QWidget* parent)> openBarcodeLabels;
};

GoodsWindowHooks& goodsWindowHooks();
