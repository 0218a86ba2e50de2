#pragma once

#include "masterdata/imports/ImportWizardLogic.h"
#include "masterdata/partners/OpeningBalance.h"

#include <QSet>

// The supplier import (导入供货商信息) and its customer twin (导入客户数据): each sheet row with
// a name becomes a supplier or customer, with its opening payable or receivable written as an
// opening entry of the ledger. Supplier types and regions not known yet are added; a
// customer's level must exist (else the retail level).
class PartnerImportTarget : public ImportTarget {
public:
    explicit PartnerImportTarget(PartyKind kind) : m_kind(kind) {}

    PartyKind kind() const { return m_kind; }
    QList<ImportField> fields() const override;
    QStringList previewCaptions() const override;
    QString messageCaption() const override { return QStringLiteral("导入状态"); }

    std::optional<StagedRow> stageRow(const ImportRow& row) override;
    void beginImport() override;
    void importRow(const ImportRow& row, StagedRow& staged) override;

private:
    bool supplier() const { return m_kind == PartyKind::Supplier; }
    QString field(const char* suffix) const;

    PartyKind m_kind;
    QSet<QString> m_names, m_types, m_zones;
    QHash<QString, QString> m_levels; // folded level name -> kt_sn
    QString m_retailLevel, m_employee, m_today;
};
