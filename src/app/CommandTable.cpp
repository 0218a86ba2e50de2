/*
 * Holds the fixed table of main-window commands and the name lookup over it. buildTable makes the
 * rows with three helpers: cmd for a plain row, via for a row that chains to another command's
 * name, and withReturn to attach a return command. commandTable keeps the list in a function-local
 * static. findCommand builds a name index of pointers into that list the first time it is called.
 * The list is never modified after it is built, so those pointers stay valid for the whole run.
 */
#include "app/CommandTable.h"

#include <QHash>

namespace {

// Names, columns, window names and icon names are read as Latin-1 identifiers, while the caption
// is read as UTF-8. The then and returnCommand fields are left empty.
Command cmd(const char* name, const char* caption, const char* column, QList<int> positions,
            const char* window, const char* icon) {
    return Command{QString::fromLatin1(name),
                   QString::fromUtf8(caption),
                   QString::fromLatin1(column),
                   std::move(positions),
                   QString::fromLatin1(window),
                   {},
                   {},
                   QString::fromLatin1(icon)};
}

// A command that, once its own right passed, runs another.
Command via(const char* name, const char* caption, const char* column, QList<int> positions,
            const char* then, const char* icon) {
    // The window is left empty, so the row opens nothing itself; run reaches a window only through
    // then.
    Command c = cmd(name, caption, column, std::move(positions), "", icon);
    c.then = QString::fromLatin1(then);
    return c;
}

// Takes the row by value and returns the changed copy, so it can wrap a cmd call inline in the
// table.
Command withReturn(Command c, const char* returnCommand) {
    c.returnCommand = QString::fromLatin1(returnCommand);
    return c;
}

// Rail rows with an empty column still meet a right through their target. For example,
// btn_Menu1_Right1 needs nothing itself, but it runs btn_Menu6_Btn1, which needs qtcz position 1.
// The three stock-query rows from other panels all chain to img_Menu3_Cangku.
QList<Command> buildTable() {
    // Rows ending in _1 repeat another row's window. Because the runner keys windows by window
    // name, both buttons share one instance. btn_Login and btn_Tcxt have no window, so they do
    // something only when an action is registered under their names; otherwise open returns
    // NotBuilt.
    return {
        // Receipts (入库)
        withReturn(
            cmd("btn_Menu1_Btn1", "采购入库", "cggl", {1, 2, 12}, "F_Cgjh", "package-x-generic"),
            "btn_Menu1_Btn2"),
        cmd("btn_Menu1_Btn2", "采购退货", "cggl", {3, 4, 13}, "F_Cgth", "edit-undo"),
        cmd("btn_Menu1_Btn3", "入库统计", "cggl", {9}, "F_Rktj", "x-office-spreadsheet"),
        cmd("btn_Menu1_Btn4", "次品返工", "cggl", {7, 8, 15}, "F_Sctk", "view-refresh"),
        cmd("btn_Menu1_Btn5", "生产入库", "cggl", {5, 6, 14}, "F_Scrk", "applications-engineering"),
        cmd("btn_Menu1_Btn6", "退货统计", "cggl", {10}, "F_Rkthtj", "x-office-presentation"),
        via("img_Menu1_Cangku", "商品库存查询", "cggl", {11}, "img_Menu3_Cangku",
            "x-package-repository"),
        // Issues (出库)
        withReturn(cmd("btn_Menu2_Btn1", "商品销售", "xsgl", {1, 2, 12}, "F_Spxs", "document-send"),
                   "btn_Menu2_Btn4"),
        cmd("btn_Menu2_Btn2", "部门退回", "xsgl", {7, 8, 15}, "F_Bmth", "edit-undo"),
        cmd("btn_Menu2_Btn4", "顾客退货", "xsgl", {3, 4, 13}, "F_Xsth", "mail-reply-sender"),
        cmd("btn_Menu2_Btn5", "部门领用", "xsgl", {5, 6, 14}, "F_Bmly", "network-workgroup"),
        cmd("btn_Menu2_Btn6", "出库统计", "xsgl", {9}, "F_Cktj", "x-office-spreadsheet"),
        cmd("btn_Menu2_Btn7", "退库统计", "xsgl", {10}, "F_Cktktj", "x-office-presentation"),
        via("img_Menu2_Cangku", "商品库存查询", "xsgl", {11}, "img_Menu3_Cangku",
            "x-package-repository"),
        // Stock
        cmd("btn_Menu3_Btn1", "库存调拨", "kcgl", {5, 6, 9}, "F_Kcdb", "go-jump"),
        cmd("btn_Menu3_Btn3", "报损报溢", "kcgl", {7, 8, 11}, "F_Bsby", "dialog-warning"),
        cmd("btn_Menu3_Btn4", "库存盘点录入", "kcgl", {1, 2, 10}, "F_Kcpd",
            "accessories-calculator"),
        cmd("btn_Menu3_Btn6", "库存报警", "kcgl", {4}, "F_Kcbj", "appointment-soon"),
        cmd("img_Menu3_Cangku", "商品库存查询", "kcgl", {3}, "F_Kccx", "x-package-repository"),
        // Reports
        cmd("btn_Menu4_Btn1", "进销存明细表", "tjgl", {1}, "F_Jxcmx", "x-office-document"),
        cmd("btn_Menu4_Btn1_1", "进销存明细表", "tjgl", {1}, "F_Jxcmx", "x-office-document"),
        cmd("btn_Menu4_Btn2", "进销存汇总表", "tjgl", {2}, "F_Jxchz", "x-office-spreadsheet"),
        cmd("btn_Menu4_Btn2_1", "进销存汇总表", "tjgl", {2}, "F_Jxchz", "x-office-spreadsheet"),
        cmd("btn_Menu4_Btn3", "收货对帐单", "tjgl", {3}, "F_Shdzd", "mail-read"),
        cmd("btn_Menu4_Btn4", "发货对帐单", "tjgl", {4}, "F_Fhdzd", "mail-send-receive"),
        cmd("btn_Menu4_Btn5", "发货成本统计", "tjgl", {5}, "F_Fhcb", "accessories-calculator"),
        cmd("btn_Menu4_Btn5_1", "发货成本统计", "tjgl", {5}, "F_Fhcb", "accessories-calculator"),
        cmd("btn_Menu4_Btn6", "销售毛利统计", "tjgl", {6}, "F_Xsmltj", "x-office-presentation"),
        via("img_Menu4_Cangku", "商品库存查询", "tjgl", {7}, "img_Menu3_Cangku",
            "x-package-repository"),
        cmd("btn_Menu4_Btn7", "业务员销售统计", "tjgl", {8}, "F_Ywyxstj", "user-info"),
        cmd("btn_Menu4_Btn8", "微信支付宝查询", "tjgl", {9}, "F_Wxcx", "web-browser"),
        // Accounts
        cmd("btn_Menu8_Btn1", "应收登记", "wlzk", {1}, "F_Yskdj", "document-new"),
        cmd("btn_Menu8_Btn2", "收款登记", "wlzk", {2}, "F_Ysksk", "document-save"),
        cmd("btn_Menu8_Btn3", "应收帐表", "wlzk", {3}, "F_Yskgl", "x-office-spreadsheet"),
        cmd("btn_Menu8_Btn4", "应付登记", "wlzk", {4}, "F_Yfkdj", "document-properties"),
        cmd("btn_Menu8_Btn5", "付款登记", "wlzk", {5}, "F_Yfkfk", "mail-send"),
        cmd("btn_Menu8_Btn6", "应付帐表", "wlzk", {6}, "F_Yfkgl", "x-office-document"),
        via("img_Menu8_Cangku", "商品库存查询", "wlzk", {11}, "img_Menu3_Cangku",
            "x-package-repository"),
        // Basic data and system
        cmd("btn_Menu6_Btn1", "商品信息管理", "qtcz", {1}, "F_Spxxgl", "package-x-generic"),
        cmd("btn_Menu6_Btn2", "供货商管理", "qtcz", {2}, "F_Ghsgl", "x-office-address-book"),
        cmd("btn_Menu6_Btn3", "客户管理", "qtcz", {3}, "F_Khgl", "contact-new"),
        cmd("btn_Menu6_Btn4", "部门管理", "qtcz", {4}, "F_Dept", "network-workgroup"),
        cmd("btn_Menu6_Btn5", "系统设置", "qtcz", {5}, "F_Xtcs", "preferences-system"),
        cmd("btn_Menu6_Btn6", "操作员设置", "qtcz", {6}, "F_Admin", "avatar-default"),
        cmd("btn_Menu6_Btn7", "角色管理", "qtcz", {7}, "F_Role", "security-high"),
        cmd("btn_Menu6_BtnC", "报表设计", "qtcz", {9}, "F_Bbsj", "x-office-drawing"),
        cmd("btn_Menu6_BtnB", "数据清理", "qtcz", {11}, "F_Sjql", "edit-clear-all"),
        cmd("btn_Menu6_Right4", "期初建账", "qtcz", {12}, "F_Qcjz", "x-office-calendar"),
        cmd("btn_Menu6_Btn8", "仓库设置", "qtcz", {15}, "F_Ckgl", "go-home"),
        cmd("btn_Menu6_Btn9", "员工设置", "qtcz", {16}, "F_User", "system-users"),
        // Right rail
        via("btn_Menu1_Right1", "商品信息", "", {}, "btn_Menu6_Btn1", "package-x-generic"),
        via("btn_Menu1_Right2", "供货商", "", {}, "btn_Menu6_Btn2", "x-office-address-book"),
        via("btn_Menu1_Right3", "客户", "", {}, "btn_Menu6_Btn3", "contact-new"),
        via("btn_Menu1_Right4", "仓库", "", {}, "btn_Menu6_Btn8", "go-home"),
        via("btn_Menu1_Right5", "员工", "", {}, "btn_Menu6_Btn9", "system-users"),
        cmd("btn_Menu1_Right6", "更换皮肤", "", {}, "F_Skin", "preferences-desktop-theme"),
        cmd("btn_Menu1_Right7", "帐套管理", "qtcz", {8}, "F_Ztgl", "drive-harddisk"),
        cmd("btn_Menu1_Right8", "备份/恢复数据库", "qtcz", {10}, "F_Backup", "document-save-as"),
        cmd("btn_Menu1_RightA", "数据结算", "qtcz", {17}, "F_Nzjs", "appointment-new"),
        // Top bar
        cmd("btn_Bqjl", "便签记录", "", {}, "F_Bqjl", "accessories-text-editor"),
        cmd("btn_ModiPwd", "修改密码", "", {}, "F_PwdModi", "dialog-password"),
        cmd("btn_Rjbz", "软件帮助", "", {}, "F_Rjbz", "help-browser"),
        cmd("btn_Login", "切换操作员", "", {}, "", "system-log-out"),
        cmd("btn_Tcxt", "退出系统", "", {}, "", "system-shutdown"),
        // Windows opened by the start-up timer and by F2
        cmd("startup_Mryt", "每日一贴", "", {}, "F_Mryt", "help-faq"),
        cmd("startup_Kcbj", "今日事件提醒", "", {}, "F_Kcbj", "appointment-soon"),
        cmd("key_F2_Xtsd", "锁定屏幕", "", {}, "F_Xtsd", "system-lock-screen"),
    };
}

} // namespace

const QList<Command>& commandTable() {
    // The function-local static is built once, on first call, and the returned reference stays
    // valid until the program exits.
    static const QList<Command> table = buildTable();
    return table;
}

const Command* findCommand(const QString& name) {
    // The index is built on the first lookup. QHash::insert replaces on a repeated key, so a
    // duplicated name would resolve to its later row.
    static const QHash<QString, const Command*> index = [] {
        QHash<QString, const Command*> h;
        for (const Command& c : commandTable())
            h.insert(c.name, &c);
        return h;
    }();
    // An unknown name gives nullptr, which run turns into Unknown and isAvailable into false.
    return index.value(name, nullptr);
}

QString refusalText(const Command& command) {
    // The caption is placed between a fixed prefix and a fixed suffix.
    return QStringLiteral("您没有权限进行") + command.caption + QStringLiteral("！");
}
