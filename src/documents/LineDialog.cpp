/*
 * Edits one document line: the goods' details, its stock in the target warehouse, its ten latest
 * saved lines, and the quantity, price, amount and note of the line. The constructor builds the
 * widgets and wires each edit to a handler that feeds the LineEntry m_entry; the coupled fields
 * then show what m_entry works out. FormActivate must run before exec: it loads the goods, opens
 * the shared Q_JhLs history query and picks the starting price, quantity and rate by mode.
 * m_loading stays set while values are being put in, so the handlers ignore them. btnOKClick hands
 * the line to storeLine, which writes it according to m_context.mode; done closes Q_JhLs however
 * the dialog ends.
 */
#include "documents/LineDialog.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DmQuery.h"
#include "documents/DocLines.h"
#include "documents/DocPrint.h"
#include "documents/DocWidgets.h"
#include "documents/PendingDocs.h"
#include "documents/PickerScratch.h"
#include "engine/DisplayFormats.h"
#include "engine/Parameters.h"
#include "engine/Prices.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "masterdata/goods/Spxxgl_Pic2.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// The quantity and amount edits get the same bold red amount edit as the price. Their formats are
// set again in FormActivate.
NumberEdit* numberEdit(QWidget* parent, const QString& name) {
    NumberEdit* e = amountEdit(parent, name);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    e->setStyleSheet(QStringLiteral("color: red;"));
    return e;
}

// A line taken out at cost starts from the unit cost its grid shows, what its audit would book
// now (the stock may have moved since it was stored); other lines from what they hold.
double bookedPrice(const DocKind& kind, const LineDialogContext& context, double stored) {
    // Only kinds whose pending lines go out at cost look up a booking; every other kind keeps the
    // stored price.
    if (!kind.pendingLinesAtCost)
        return stored;
    QList<LineBooking> booked;
    // NewGoods and PickerAdd have no stored row to match, so the stored price stands for them.
    switch (context.mode) {
    case LineDialogMode::Entry:
        booked = entryLineBookings(kind, context.target);
        break;
    case LineDialogMode::Pending:
        booked = pendingLineBookings(kind, context.target.headerId, context.target.number);
        break;
    case LineDialogMode::PickerModify:
        booked = scratchBookings(kind, context.target);
        break;
    case LineDialogMode::NewGoods:
    case LineDialogMode::PickerAdd:
        break;
    }
    // The booking is matched to the edited row by id. A row with no booking keeps its stored
    // price.
    for (const LineBooking& b : booked)
        if (b.id == context.rowId)
            return b.price;
    return stored;
}

} // namespace

// m_kind is a reference to m_ownKind. Members are built in declaration order, so m_ownKind exists
// before m_kind binds to it, and later changes to m_ownKind show through m_kind.
LineDialog::LineDialog(const DocKind& kind, QWidget* parent, const QString& priceName)
    : FieldDialog(parent), gsn(new QLabel(this)), gname(new QLabel(this)), ggname(new QLabel(this)),
      dwname(new QLabel(this)), colorname(new QLabel(this)),
      lcolor(docLabel(this, QStringLiteral("颜        色："), QStringLiteral("lcolor"))),
      gbz(new QLabel(this)), gsccs(new QLabel(this)), gkc(new QLabel(this)),
      gscjj(new QLabel(this)), lscjj(docLabel(this, kind.texts.lineLastPriceCaption)),
      lsl(docLabel(this, QStringLiteral("数量："), QStringLiteral("lsl"))),
      tsl(numberEdit(this, QStringLiteral("tsl"))),
      lgpjjj(docLabel(this, kind.texts.linePriceCaption, QStringLiteral("lgpjjj"))),
      priceEdit(numberEdit(this, priceName)), tnote(new QLineEdit(this)),
      lnote(docLabel(this, QStringLiteral("备注："))),
      lzje(docLabel(this, QStringLiteral("总金额："), QStringLiteral("lzje"))),
      tzje(numberEdit(this, QStringLiteral("tzje"))), cxGridView(new DataGrid(this)),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"))),
      m_ownKind(kind), m_kind(m_ownKind), m_input(new QGridLayout) {
    setWindowTitle(kind.texts.lineDialogCaption);
    const QList<std::pair<QLabel*, const char*>> names{{gsn, "gsn"},
                                                       {gname, "gname"},
                                                       {ggname, "ggname"},
                                                       {dwname, "dwname"},
                                                       {colorname, "colorname"},
                                                       {gbz, "gbz"},
                                                       {gsccs, "gsccs"},
                                                       {gkc, "gkc"},
                                                       {gscjj, "gscjj"}};
    for (const auto& [label, name] : names)
        label->setObjectName(QString::fromLatin1(name));
    tsl->setMinimum(0); // the quantity refuses the minus key
    // The quantity starts at 1 only here. Later FormActivate calls read tsl for new lines, so the
    // last quantity typed carries over.
    tsl->setValue(1);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(60);
    cxGridView->setObjectName(QStringLiteral("cxGridView"));
    // The date column is aliased j_jhrq by historySql, which is why this column is named that way
    // rather than after the kind's date column.
    cxGridView->setColumns(
        {textColumn(QStringLiteral("j_jhrq"), kind.texts.lineHistoryDateCaption, 90),
         textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
         amountColumn(m_kind.priceColumn, kind.texts.lineHistoryPriceCaption),
         qtyColumn(m_kind.qtyColumn, QStringLiteral("数量"), 70, true),
         amountColumn(m_kind.amountColumn, QStringLiteral("总金额"))});
    cxGridView->setFooterVisible(true);

    auto* info = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* g = new QGridLayout(info);
    int row = 0;
    // Each caption goes to column col*2 and its widget to col*2+1 of the current row, so the two
    // pairs of a row share one grid.
    const auto add = [&](const QString& caption, QWidget* w, int col) {
        g->addWidget(new QLabel(caption, info), row, col * 2);
        g->addWidget(w, row, col * 2 + 1);
    };
    add(QStringLiteral("商品编号："), gsn, 0);
    add(QStringLiteral("商品名称："), gname, 1);
    ++row;
    add(QStringLiteral("规格型号："), ggname, 0);
    add(QStringLiteral("单        位："), dwname, 1);
    ++row;
    // The colour caption is the member lcolor rather than a throwaway label, because FormActivate
    // hides it with the colour. lscjj at 345 is a member for the same reason.
    g->addWidget(lcolor, row, 0);
    g->addWidget(colorname, row, 1);
    add(QStringLiteral("生产厂商："), gsccs, 1);
    ++row;
    add(QStringLiteral("当前库存："), gkc, 0);
    g->addWidget(lscjj, row, 2);
    g->addWidget(gscjj, row, 3);
    ++row;
    add(QStringLiteral("备        注："), gbz, 0);

    // m_input stays reachable, so a kind's dialog or addPictureButton can put more fields into
    // this grid.
    QGridLayout* input = m_input;
    input->addWidget(lsl, 0, 0);
    input->addWidget(tsl, 0, 1);
    input->addWidget(lgpjjj, 0, 2);
    input->addWidget(priceEdit, 0, 3);
    input->addWidget(lnote, 1, 0);
    input->addWidget(tnote, 1, 1);
    input->addWidget(lzje, 1, 2);
    input->addWidget(tzje, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addLayout(input);
    layout->addWidget(cxGridView, 1);
    layout->addLayout(buttons);
    resize(620, 480);

    setTabOrder(tsl, priceEdit);
    setTabOrder(priceEdit, tnote);
    setTabOrder(tnote, tzje);
    connect(priceEdit, &NumberEdit::valueEdited, this, commandSlot(this, &LineDialog::priceEdited));
    connect(tsl, &NumberEdit::valueEdited, this,
            commandSlot(this, &LineDialog::tslPropertiesChange));
    connect(tzje, &NumberEdit::valueEdited, this, commandSlot(this, &LineDialog::tzjeKeyUp));
    // A field typed into and left shows the line as the confirmation stores it.
    for (NumberEdit* e : {tsl, priceEdit, tzje})
        connect(e, &NumberEdit::typingFinished, this, commandSlot([this] {
                    // Leaving a field normalises all three fields to m_entry, but not while
                    // FormActivate is filling them.
                    if (!m_loading)
                        showAmounts();
                }));
    connect(cxGridView, &DataGrid::rowDoubleClicked, this,
            commandSlot([this](int) { cxGridViewCellDblClick(); }));
    connect(btnOK, &QPushButton::clicked, this, commandSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void LineDialog::setKind(const DocKind& kind) {
    // Assigning into m_ownKind retargets every later use of m_kind. The history grid's columns
    // built in the constructor are left as they are.
    m_ownKind = kind;
    setWindowTitle(kind.texts.lineDialogCaption);
}

QString LineDialog::historySql(const LineDialogContext& context, QVariantList& binds) const {
    // The ten latest lines of the goods on saved documents, of this party or of all.
    const bool ofParty =
        toBool(paraSupplierHistory, WhenEmpty::On) && !m_kind.partyColumn.isEmpty();
    // The goods is bound first and the party second, in the order their placeholders appear in the
    // SQL.
    binds << context.goods;
    QString sql = QStringLiteral("select b.%1 as j_jhrq,a.* from %2 a,%3 b where "
                                 "a.gl_djh=b.gl_djh and a.g_sn=? ")
                      .arg(m_kind.dateColumn, m_kind.lineTable, m_kind.headerTable);
    if (ofParty) {
        sql += QStringLiteral("and b.%1=? ").arg(m_kind.partyColumn);
        binds << context.target.party;
    }
    // The newest ten lines come first, ordered by line id rather than by document date.
    return sql + QStringLiteral("order by a.id desc limit 10");
}

double LineDialog::proposedPrice(const LineDialogContext& context) const {
    // A kind with its own dialogPrice overrides the standard proposal, which prices a quantity of
    // 1.
    if (m_kind.dialogPrice)
        return m_kind.dialogPrice(context.goods, context.target);
    return m_kind.proposeLine(context.goods, 1, context.target).price;
}

void LineDialog::runFor(LineDialogMode mode, const QString& goods, qint64 rowId,
                        const DocTarget& target) {
    LineDialogContext context;
    context.mode = mode;
    context.goods = goods;
    context.rowId = rowId;
    context.target = target;
    FormActivate(context);
    exec();
}

void LineDialog::FormActivate(const LineDialogContext& context) {
    // m_loading stays true until after afterActivate, so nothing put into the fields here,
    // including a kind's additions, is treated as typing.
    m_loading = true;
    m_context = context;
    m_written = false;
    setAmountEditFormat(*priceEdit);
    setAmountEditFormat(*tzje);
    setQtyEditFormat(*tsl);
    tzje->setValue(0);
    const auto goods =
        selectRecords(QStringLiteral("select * from jxc_goods where g_sn=?"), {context.goods});
    // A goods that is not found gives an empty record, so the labels still get text from it.
    const QSqlRecord g = goods.isEmpty() ? QSqlRecord() : goods.first();
    const auto text = [&g](const char* field) {
        return variantText(g.value(QString::fromLatin1(field)));
    };
    gsn->setText(text("g_sn"));
    gname->setText(text("g_name"));
    ggname->setText(text("gg_name"));
    dwname->setText(text("dw_name"));
    colorname->setText(text("color_name"));
    gsccs->setText(text("g_sccs"));
    gbz->setText(text("g_bz"));
    gscjj->setText(QStringLiteral("￥") + text("g_scjj") + QStringLiteral("元"));
    showStock(context.target.warehouse, context.goods);
    tnote->clear();

    QVariantList binds;
    const QString history = historySql(context, binds);
    // Q_JhLs is one named query shared by name; done closes it again.
    DmQuery& q = dmQuery(QStringLiteral("Q_JhLs"));
    openQuery(q, history, binds);
    cxGridView->setModel(&q);
    ColumnRoles roles;
    roles.amounts = {m_kind.priceColumn, m_kind.amountColumn};
    roles.quantities = {m_kind.qtyColumn};
    applyColumnRoles(*cxGridView, roles, canSeeKindPrices(m_kind));

    // A new line starts from the proposed price, the quantity still in tsl and a rate of 1.
    double price = proposedPrice(context);
    double qty = tsl->value();
    double rate = 1;
    QString note;
    // These three modes edit an existing row: the picker's scratch row or a document line is read
    // back, and its price may be replaced by the booked cost.
    if (context.mode == LineDialogMode::Entry || context.mode == LineDialogMode::Pending ||
        context.mode == LineDialogMode::PickerModify) {
        const LineValues line = context.mode == LineDialogMode::PickerModify
                                    ? readScratch(m_kind, context.rowId)
                                    : readLine(m_kind, context.rowId);
        price = bookedPrice(m_kind, context, line.price);
        qty = line.qty;
        rate = line.rate;
        note = line.note;
    }
    tnote->setText(note);
    // loadEntry fills the amount from price and quantity. For example, a price of 2.5 with a
    // quantity of 4 shows 10.
    loadEntry(price, qty, rate);

    const bool prices = canSeeKindPrices(m_kind);
    gscjj->setVisible(prices && !m_kind.texts.lineLastPriceCaption.isEmpty());
    lscjj->setVisible(prices && !m_kind.texts.lineLastPriceCaption.isEmpty());
    // Hidden prices take their captions with them.
    for (QWidget* w : std::initializer_list<QWidget*>{lgpjjj, priceEdit, lzje, tzje})
        w->setVisible(prices);
    tnote->setVisible(toBool(paraShowGoodsNote, WhenEmpty::On));
    lnote->setVisible(toBool(paraShowGoodsNote, WhenEmpty::On));
    colorname->setVisible(toBool(paraColour));
    lcolor->setVisible(toBool(paraColour));
    tsl->setFocus();
    tsl->selectAll();
    // A kind's additions run last, while m_loading is still set.
    afterActivate(context);
    m_loading = false;
}

void LineDialog::showStock(const QString& warehouse, const QString& goods) {
    // In the set's quantity format; a zero stock reads "0" where the format leaves it blank.
    const QString shown = formatQty(stockQty(warehouse, goods).toDouble());
    gkc->setText(shown.isEmpty() ? QStringLiteral("0") : shown);
}

void LineDialog::loadEntry(double price, double qty, double rate) {
    m_entry.load(price, qty, rate);
    showAmounts();
}

void LineDialog::showAmounts() {
    // The price as the amount is worked out from: a price that follows a typed amount shows
    // the exact quotient.
    const bool was = m_loading;
    // The flag is saved and restored rather than cleared, because this is called both during
    // FormActivate (already loading) and after typing (not loading).
    m_loading = true;
    tsl->setValue(m_entry.qty());
    priceEdit->setExactValue(m_entry.price());
    tzje->setValue(m_entry.amount());
    m_loading = was;
}

// A typed price keeps the quantity and recomputes only the amount.
void LineDialog::priceEdited() {
    if (m_loading)
        return;
    m_entry.setPrice(priceEdit->value());
    tzje->setValue(m_entry.amount());
}

void LineDialog::tslPropertiesChange() {
    if (m_loading)
        return;
    m_entry.setQty(tsl->value());
    tzje->setValue(m_entry.amount());
}

void LineDialog::tzjeKeyUp() {
    // With a zero quantity no price can follow from an amount, so the typed amount is left alone.
    if (m_loading || m_entry.qty() == 0)
        return;
    // The amount is split back into a price, shown with its exact value rather than rounded to the
    // price format.
    m_entry.typeAmount(tzje->value());
    priceEdit->setExactValue(m_entry.price());
}

// A history row with no current row (-1) is ignored. Otherwise its price and quantity are taken,
// while the entry's rate is kept.
void LineDialog::cxGridViewCellDblClick() {
    const int row = cxGridView->currentRow();
    if (row < 0)
        return;
    m_entry.load(cxGridView->value(row, m_kind.priceColumn).toDouble(),
                 cxGridView->value(row, m_kind.qtyColumn).toDouble(), m_entry.rate());
    showAmounts();
}

LineValues LineDialog::currentLine() const {
    // The note is trimmed and sanitised before it is stored.
    return m_entry.stored(m_context.goods, sanitizeText(tnote->text().trimmed()));
}

bool LineDialog::btnOKClick() {
    // A zero quantity is refused and the dialog stays open, so nothing is stored.
    if (m_entry.qty() == 0) {
        appPrompt().inform(QStringLiteral("数量不能为0！"));
        return false;
    }
    storeLine(currentLine());
    return true;
}

void LineDialog::storeLine(const LineValues& line) {
    switch (m_context.mode) {
    case LineDialogMode::NewGoods:
        // The first line may move the document off a number other operators' lines hold.
        m_context.target.number = addOwnLine(m_kind, m_context.target, line).number;
        break;
    case LineDialogMode::Entry:
        updateLine(m_kind, m_context.rowId, line, false);
        break;
    case LineDialogMode::PickerAdd:
        addScratch(m_kind, line);
        break;
    case LineDialogMode::PickerModify:
        updateScratch(m_kind, m_context.rowId, line);
        break;
    case LineDialogMode::Pending:
        // Refused when the document is gone: the dialog closes, and the pending tab reloads.
        if (!updatePendingLine(m_kind, m_context.target, m_context.rowId, line, appPrompt())) {
            accept();
            return;
        }
        break;
    }
    // m_written is set only after a write that went through.
    m_written = true;
    accept();
}

void LineDialog::done(int result) {
    // This runs for accept and reject alike, so the shared history query never stays open after
    // the dialog.
    dmQuery(QStringLiteral("Q_JhLs")).close();
    FieldDialog::done(result);
}

void LineDialog::okPressed() {
    // The result is dropped here; a refused confirmation simply leaves the dialog open.
    runCommand([this] { btnOKClick(); });
}

namespace {
// One picture viewer is shared by every line dialog. Being a QPointer, it reads null once the
// viewer is destroyed.
QPointer<TF_Spxxgl_Pic2> F_PictureOfLine;
}

QPushButton* LineDialog::addPictureButton(int row, int column) {
    // Setting m_pictureButton is what lets keyPressEvent answer F4.
    m_pictureButton = namedButton(this, QStringLiteral("btnPic"), QStringLiteral("查看图片(F4)"));
    m_input->addWidget(m_pictureButton, row, column);
    connect(m_pictureButton, &QPushButton::clicked, this,
            commandSlot(this, &LineDialog::btnPicClick));
    return m_pictureButton;
}

void LineDialog::btnPicClick() {
    TF_Spxxgl_Pic2& viewer = windowOnce(F_PictureOfLine, this);
    // The goods shown is taken from the goods number label that FormActivate filled.
    viewer.setGoods(gsn->text());
    viewer.exec();
}

void LineDialog::keyPressEvent(QKeyEvent* event) {
    // F4 is taken only when the dialog has a picture button; every other key, and F4 without one,
    // goes to FieldDialog.
    if (m_pictureButton && event->key() == Qt::Key_F4) {
        runCommand([this] { btnPicClick(); });
        return;
    }
    FieldDialog::keyPressEvent(event);
}
