#pragma once

#include "engine/OpeningStockPosting.h"
#include "engine/PostingSupport.h"
#include "masterdata/imports/ImportWizardLogic.h"

#include <QSet>

#include <optional>

// The goods import (导入商品信息): each sheet row with a name becomes a goods item of one leaf
// class, with its opening stock in one warehouse (a stock row and an opening ledger row 'qc').
// Units, sizes, colours and shelves not known yet join their code lists.
class GoodsImportTarget : public ImportTarget {
public:
    struct Settings {
        int classCid = 0;       // gc_cid of the chosen class
        QString classSn;        // gc_sn
        bool autoNumber = true; // 自动编号: numbers from the class serial, never from the sheet
        bool uniqueNames = false; // 商品名称不允许重复
        QString warehouseSn;      // 导入仓库
    };
    Settings settings;

    QList<ImportField> fields() const override;
    QStringList previewCaptions() const override { return {QStringLiteral("商品编号")}; }
    QString messageCaption() const override { return QStringLiteral("导入状态"); }

    // The preview shows "[number]name": numbers from the class serial (one per sheet row) with
    // 自动编号, else the number cell ("------" when empty).
    void beginStaging() override;
    std::optional<StagedRow> stageRow(const ImportRow& row) override;

    QString importRefusal() const override;
    void beginImport() override;
    // Writes the goods row, its opening stock (OpeningStockWriter: the stock row and the
    // opening ledger row at the value the goods dialog gives the same figures) and any new
    // code-list entries.
    void importRow(const ImportRow& row, StagedRow& staged) override;
    void endImport() override;

private:
    struct Cells;
    // The class serial as newGoodsSn gives it, followed in memory while the import inserts
    // its own numbers (the import's transaction keeps every other writer out).
    QString takeSerial();
    void serialUsed(const QString& sn);
    QString failure(const Cells& cells, QString& number, QString& name) const;

    qint64 m_previewSerial = 0;
    QString m_serial;
    bool m_serialValid = false;
    QSet<QString> m_numbers, m_names, m_units, m_specs, m_colours, m_shelves;
    QHash<QString, int> m_widths;
    QList<int> m_columns; // the sheet column of each field, read at the first row of a run
    QString m_supplier, m_today;
    std::optional<posting::PreparedStatements> m_statements; // for the run's opening stock
    std::optional<OpeningStockWriter> m_opening;
};

// A class may take imported goods when it exists, is not the root and has no classes below it.
bool goodsImportClassUsable(int classKey);
