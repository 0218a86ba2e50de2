#pragma once

#include "platform/report/ReportDesignContext.h"

#include <QString>

class Prompt;

// The label list of the barcode labels (jxc_tm: goods number and label count) and the
// expansion of one print run into jxc_txm, one row per label.

// "增加(F4)": adds count labels of the goods typed in the entry (entry and count pass
// through sanitizeText). An empty entry gives "请输入商品编号！", an unknown number
// "系统中没有所查询的商品，请核对后输入！"; a goods item already listed asks
// "商品编号已经存在，是否累加条码数量？" and on Yes adds the count to its labels. True when
// the list changed.
bool addLabels(const QString& entry, int count, Prompt& prompt);

// "删除": the question "您确定要删除选中的商品条码吗？", then the goods leaves the list. True
// when deleted.
bool deleteLabels(const QString& goodsSn, Prompt& prompt);

// TF_Tmdy_Modi's save: a count not above 0 gives "数量必须大于0！". True when stored.
bool setLabelCount(qint64 id, int count, Prompt& prompt);

// Replaces the labels of jxc_txm by those of the list: per list row in list order, tm_sl rows
// each carrying the goods barcode. One transaction. The number of labels.
int expandLabels();

// The print dataset "frxDBDataset1": each label with the name, unit, colour and price of the
// goods whose barcode it carries.
QString labelPrintSql();

// What the designer offers for report/txm.xml.
ReportDesignContext labelDesignContext();

// The template of the labels.
inline const QString kLabelTemplate = QStringLiteral("txm");
inline const QString kLabelDataset = QStringLiteral("frxDBDataset1");
