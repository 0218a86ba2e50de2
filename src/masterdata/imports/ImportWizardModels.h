#pragma once

#include "masterdata/imports/ImportWizardLogic.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QStyledItemDelegate>

// The icon of a row state: grey pending, green ready or imported, amber warning, red refused
// or failed.
QIcon rowStateIcon(RowState state);

// A grid over an import session: one row per entry of one of its lists, the captions the
// subclass reads with the rest, row numbers in the vertical header.
class ImportSessionModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Reads the session again (after a workbook or a sheet was chosen, or rows were staged).
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    ImportSessionModel(ImportSession& session, QObject* parent);
    // What the grid shows beside the session's list; answers the column captions.
    virtual QStringList readSession() = 0;
    virtual int entryCount() const = 0;

    ImportSession& m_session;

private:
    QStringList m_captions;
};

// The mapping grid (cxGrid): one row per sheet column with its tick (i_sele), its header
// (Excel文件的字段) and the field it feeds (数据库的字段, shown by caption). The field can be
// chosen only on a ticked row; ticking and unticking go straight to the session.
class ImportMappingModel : public ImportSessionModel {
    Q_OBJECT
public:
    enum Column { SelectColumn, ExcelColumn, FieldColumn, ColumnCount };
    // Role of the field column: the field id (the display role shows the caption).
    static constexpr int FieldIdRole = Qt::UserRole + 1;

    explicit ImportMappingModel(ImportSession& session, QObject* parent = nullptr);

    const QList<ImportField>& fields() const { return m_fields; }
    QString captionOf(const QString& fieldId) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    QStringList readSession() override;
    int entryCount() const override { return int(m_session.mapping().size()); }

private:
    QList<ImportField> m_fields;
};

// The editor of the field column: a list of the target's fields by caption (and an empty
// item for "none"), storing the field id.
class ImportFieldDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

// The preview grid (cxGrid4): the staged rows with their tick (when the target lets the
// operator choose), state icon, sheet row number, the target's columns and the message.
class ImportPreviewModel : public ImportSessionModel {
    Q_OBJECT
public:
    explicit ImportPreviewModel(ImportSession& session, QObject* parent = nullptr);

    // The first column that shows a target value.
    int valueColumn() const { return m_selectable ? 3 : 2; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void selectionEdited();

protected:
    QStringList readSession() override;
    int entryCount() const override { return int(m_session.rows().size()); }

private:
    bool m_selectable = true;
    int m_valueCount = 0;
};
