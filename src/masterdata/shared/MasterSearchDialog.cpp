/*
 * Builds the advanced-search dialog from a SearchDialogSpec: one labelled row per criterion,
 * holding a line edit, or a combo box when the criterion names a combo table. m_edits and m_combos
 * run parallel to the spec's criteria, with exactly one non-null entry per index, and criteria()
 * and setCriterion rely on that. Each show refills the combos and may clear the edits; OK or F5
 * accepts.
 */
#include "masterdata/shared/MasterSearchDialog.h"

#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/widgets/DialogKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MasterSearchDialog::MasterSearchDialog(const SearchDialogSpec& desc, QWidget* parent)
    : QDialog(parent), btnOK(namedButton(this, QStringLiteral("btnOK"), desc.okCaption)),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), desc.cancelCaption)), m_spec(desc) {
    setObjectName(desc.windowName);
    setWindowTitle(desc.caption);

    auto* form = new QGridLayout;
    form->setVerticalSpacing(10);
    // Criterion i fills grid row i: its label in column 0, its editor in column 1.
    for (int i = 0; i < desc.criteria.size(); ++i) {
        const CriterionSpec& c = desc.criteria.at(i);
        form->addWidget(new QLabel(c.label, this), i, 0, Qt::AlignRight);
        if (c.comboTable.isEmpty()) {
            QLineEdit* e = namedEdit(this, c.name, c.maxLength);
            e->setMinimumWidth(220);
            form->addWidget(e, i, 1);
            m_edits.append(e);
            // The null entry keeps the two lists aligned by index.
            m_combos.append(nullptr);
        } else {
            auto* b = new QComboBox(this);
            b->setObjectName(c.name);
            form->addWidget(b, i, 1);
            m_edits.append(nullptr);
            m_combos.append(b);
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(form);
    layout->addSpacing(10);
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &QDialog::accept));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // F5 accepts directly, as OK does.
    bindKey(this, Qt::Key_F5, commandSlot([this] { accept(); }));
}

void MasterSearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void MasterSearchDialog::FormActivate() {
    QWidget* first = nullptr;
    for (int i = 0; i < m_spec.criteria.size(); ++i) {
        const CriterionSpec& c = m_spec.criteria.at(i);
        if (QLineEdit* e = m_edits.at(i)) {
            // With keepTexts the typed texts survive from one opening to the next.
            if (!m_spec.keepTexts)
                e->clear();
            if (!first)
                first = e;
        } else {
            // Combos are refilled from their table on each show and reset to the first item.
            fillCxCombo(*m_combos.at(i), c.comboTable, c.comboColumn, QStringLiteral("id"),
                        QStringLiteral("1"), QString());
            m_combos.at(i)->setCurrentIndex(0);
        }
    }
    // The focus goes to the first line edit; a dialog of only combos leaves the focus where it is.
    if (first)
        first->setFocus();
}

QStringList MasterSearchDialog::criteria() const {
    QStringList out;
    for (int i = 0; i < m_spec.criteria.size(); ++i)
        out.append(m_edits.at(i) ? m_edits.at(i)->text().trimmed()
                                 : m_combos.at(i)->currentText().trimmed());
    return out;
}

void MasterSearchDialog::setCriterion(int index, const QString& text) {
    // value() gives null for an index out of range, so a bad index does nothing; text the combo
    // does not hold makes findText return -1, which clears the selection.
    if (QLineEdit* e = m_edits.value(index))
        e->setText(text);
    else if (QComboBox* b = m_combos.value(index))
        b->setCurrentIndex(b->findText(text));
}
