#pragma once

#include "masterdata/goods/GoodsService.h"
#include "support/AccountSetFixture.h"

// An account set with the parameters loaded, for the goods tests.
class GoodsTest : public AccountSetTest {
protected:
    void SetUp() override;

    // A class row as the tree writes it.
    static void insertClass(int key, int parent, const QString& sn, const QString& name);
    // A goods row of a class (gc_cid taken from the class).
    static qint64 insertGoods(const QString& sn, const QString& name,
                              const QString& classSn = QStringLiteral("1000"));
    // The input of the add dialog for the default class.
    static GoodsInput newInput(const QString& sn, const QString& name);
    static QString scalar(const QString& sql, const QVariantList& binds = {});
};

// The rows of the catalogue's batch actions: a class 子类 under the default class and a class
// 别类 under the root, goods A of the default class, B of 子类 and C of 别类.
class BatchGoodsTest : public GoodsTest {
protected:
    void SetUp() override;

    qint64 a = 0, b = 0, c = 0;
};
