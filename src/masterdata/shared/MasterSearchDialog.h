#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

// One criterion of an advanced search dialog: an edit, or a drop-down list of a code table
// with a blank item first.
struct CriterionSpec {
    QString name;  // component name ("ghs_name", "comType")
    QString label; // "供货商名称："
    int maxLength = 32;
    QString comboTable; // a combo over this table's comboColumn when given
    QString comboColumn;
};

struct SearchDialogSpec {
    QString windowName; // "F_Ghsgl_Search"
    QString caption;    // "供货商查找"
    QList<CriterionSpec> criteria;
    QString okCaption = QStringLiteral("确定(F5)");
    QString cancelCaption = QStringLiteral("取消(Esc)");
    bool keepTexts = false; // the edits keep their texts from one use to the next
};

// The advanced search dialog of the master lists. On opening it empties its edits (unless it
// keeps them), refills its lists with the blank item chosen and focuses the first edit; F5 or
// OK accepts, Esc or Cancel closes. The list reads the criteria after an accepted run.
class MasterSearchDialog : public QDialog {
    Q_OBJECT
public:
    MasterSearchDialog(const SearchDialogSpec& desc, QWidget* parent);

    // The texts as given, in the order of the description.
    QStringList criteria() const;
    void setCriterion(int index, const QString& text);

    void FormActivate();
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    SearchDialogSpec m_spec;
    QList<QLineEdit*> m_edits;  // null for a combo
    QList<QComboBox*> m_combos; // null for an edit
};
