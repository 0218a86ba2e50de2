#pragma once

#include "masterdata/imports/ImportWizard.h"
#include "masterdata/partners/OpeningBalance.h"

// The import wizard over the supplier or the customer catalogue (导入供货商信息, 导入客户数据),
// opened from the supplier or customer list; every row must stay ticked to import. A
// finished import refreshes the list.
class PartnerImportWizard : public ImportWizard {
    Q_OBJECT
public:
    PartnerImportWizard(PartyKind kind, QWidget* parent);

protected:
    void afterImport(ImportOutcome outcome) override;

private:
    PartyKind m_kind;
};
