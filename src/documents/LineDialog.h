#pragma once

#include "documents/DocKind.h"
#include "documents/LineEntry.h"

#include "platform/widgets/FieldDialog.h"

class DataGrid;
class NumberEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Where a line of the line dialog comes from and where it goes.
enum class LineDialogMode {
    NewGoods,     // a goods just created on the entry tab: a new line of the unsaved document
    Entry,        // a line of the unsaved document
    PickerAdd,    // a goods chosen in the picker: a new scratch row
    PickerModify, // a scratch row of the picker
    Pending,      // a line of a pending document (stamps the operator, recomputes the header)
};

struct LineDialogContext {
    LineDialogMode mode = LineDialogMode::Entry;
    QString goods;
    qint64 rowId = 0; // the line or scratch row edited
    DocTarget target;
};

// The line dialog of the document windows ("商品信息"): the goods with its stock in the
// document's warehouse and its latest lines, and the price, quantity, amount and note of
// one line. Created once by its window and kept, so the quantity carries over to the next
// new line.
class LineDialog : public FieldDialog {
    Q_OBJECT
public:
    // priceName: the object name of the price field, which differs per kind.
    LineDialog(const DocKind& kind, QWidget* parent,
               const QString& priceName = QStringLiteral("tgpjjj"));

    // Call before exec(): fills the dialog for the line.
    void FormActivate(const LineDialogContext& context);
    // FormActivate for one line, then exec().
    void runFor(LineDialogMode mode, const QString& goods, qint64 rowId, const DocTarget& target);
    // "确定(F5)": false (the dialog stays open) after "数量不能为0！".
    virtual bool btnOKClick();
    // The dialog of a window of several kinds (losses and overflows) serves the kind of the
    // line it is opened for: its tables, texts and caption.
    void setKind(const DocKind& kind);
    // The line as the confirmation would store it.
    virtual LineValues currentLine() const;
    bool written() const { return m_written; }
    // The number of the document the dialog worked on, after a new line moved it to a fresh
    // one where other operators' lines held its own.
    QString documentNumber() const { return m_context.target.number; }

    // Typing into the fields (what the edits' signals do): the coupled fields follow the
    // one typed, which is never rewritten while it has the cursor.
    void priceEdited();
    void tslPropertiesChange();
    virtual void tzjeKeyUp();
    virtual void cxGridViewCellDblClick();
    // "查看图片(F4)": the goods' picture, in a dialog that offers it (addPictureButton).
    void btnPicClick();

    QLabel* gsn;
    QLabel* gname;
    QLabel* ggname;
    QLabel* dwname;
    QLabel* colorname;
    QLabel* lcolor;
    QLabel* gbz;
    QLabel* gsccs;
    QLabel* gkc;
    QLabel* gscjj;
    QLabel* lscjj;
    QLabel* lsl;
    NumberEdit* tsl;
    QLabel* lgpjjj;        // the price's caption (DocTexts::linePriceCaption)
    NumberEdit* priceEdit; // the price; its object name is the kind's
    QLineEdit* tnote;
    QLabel* lnote;
    QLabel* lzje;
    NumberEdit* tzje;
    DataGrid* cxGridView;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    // The latest lines of the goods the history grid lists (Q_JhLs).
    virtual QString historySql(const LineDialogContext& context, QVariantList& binds) const;
    // The price a new line proposes.
    virtual double proposedPrice(const LineDialogContext& context) const;
    // What a kind's dialog adds at the end of FormActivate.
    virtual void afterActivate(const LineDialogContext&) {}
    // The line the dialog was opened for.
    const LineDialogContext& context() const { return m_context; }
    // "当前库存：": the goods' stock in the warehouse, as the set shows quantities.
    void showStock(const QString& warehouse, const QString& goods);
    // Puts a price, quantity and rate into the fields, the amount following them.
    void loadEntry(double price, double qty, double rate = 1);
    // Shows price, quantity and amount (and what a kind shows with them) as the entry holds
    // them, without acting on the changes.
    virtual void showAmounts();
    // Writes the line where the context says (a line, a scratch row, a pending line) and
    // closes the dialog.
    void storeLine(const LineValues& line);

    void okPressed() override;
    // Places "查看图片(F4)" among the fields; F4 then shows the picture too.
    QPushButton* addPictureButton(int row, int column);
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

    DocKind m_ownKind; // the kind served, a copy so that it can change
    const DocKind& m_kind;
    // The row of fields under the goods (quantity, price, note, amount) a kind's dialog adds
    // its own to.
    QGridLayout* m_input;
    LineEntry m_entry;
    bool m_loading = false;

private:
    QPushButton* m_pictureButton = nullptr;
    LineDialogContext m_context;
    bool m_written = false;
};
