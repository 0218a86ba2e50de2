#pragma once

#include "platform/grid/GridColumn.h"

#include <QFrame>
#include <QString>
#include <QStringList>

class DataGrid;
class DmQuery;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The party list that overlays a document window when its party field is typed into: the
// entry tab's panel (search field, add and modify buttons) and the panel of the pending and
// query tabs (with "all" and "current list" check boxes). The list is a shared query of the
// data module that the window opens; the panel filters it in memory.
struct PartyPanelSpec {
    QString name;      // objectName: "RzPanelGhs", "RzPanel_Ghs2"
    QString gridName;  // "cxGridGhsView"
    QString snField;   // "ghs_sn"
    QString nameField; // "ghs_name"
    QStringList searchFields;
    QList<GridColumn> columns;
    QString searchCaption; // "查找供货商(F2)：" (entry panel); '' for no search field
    bool editButtons = false;
    QString addCaption;  // "添加供货商(F8)"
    QString modiCaption; // "修改(F9)"
    bool checkBoxes = false;
    QString allCaption;     // "查询全部供货商"
    QString currentCaption; // "查询当前列表中的供货商"
    QString allMarker;      // what the party field then reads: "全部供货商"
    QString currentMarker;  // "当前供货商"
    QString okName = QStringLiteral("btnGhsOK");
    QString exitName = QStringLiteral("btnGhsExit");
    QString addName = QStringLiteral("btnGhsAdd");
    QString modiName = QStringLiteral("btnGhsModi");
};

class PartyPanel : public QFrame {
    Q_OBJECT
public:
    PartyPanel(const PartyPanelSpec& desc, QWidget* parent);

    void setQuery(DmQuery* query);
    // Shows the panel with the list filtered by the text (five contains-tests joined by OR);
    // an empty text shows all.
    void filter(const QString& text);
    void showAll();
    // The focused party; empty when the list is empty.
    QString currentSn() const;
    QString currentName() const;
    // Takes the focused party (OK, double click, F5): emits chosen and hides.
    void take();

    DataGrid* grid;
    QLineEdit* tkey = nullptr;
    QPushButton* btnOK;
    QPushButton* btnExit;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QCheckBox* chkAll = nullptr;
    QCheckBox* chkCurrent = nullptr;

signals:
    void chosen(const QString& sn, const QString& name);
    void addRequested();
    void modifyRequested();
    // A check box was ticked: its caption's marker text for the party field.
    void markerChosen(const QString& marker);

private:
    PartyPanelSpec m_spec;
};
