#include "engine/UnusedDelete.h"

#include "dataaccess/Transaction.h"
#include "platform/Prompt.h"

namespace {

// The notice of a use of the row; empty while it has none.
QString useFound(const UnusedDelete& d) {
    if (d.useNotice)
        return d.useNotice();
    return d.inUse() ? d.inUseNotice : QString();
}

} // namespace

std::function<bool()> namedBy(NamedRow kind, const QString& sn) {
    return [kind, sn] { return rowIsNamed(kind, sn); };
}

bool deleteUnlessInUse(const UnusedDelete& d, Prompt& prompt) {
    if (const QString use = useFound(d); !use.isEmpty()) {
        prompt.inform(use);
        return false;
    }
    if (d.builtIn) {
        if (!d.builtInNotice.isEmpty())
            prompt.inform(d.builtInNotice);
        return false;
    }
    if (!prompt.ask(d.question))
        return false;
    QString use;
    {
        // The check and the delete hold the write lock together; the notice waits for its end.
        Transaction tx;
        use = useFound(d);
        if (use.isEmpty()) {
            d.remove();
            tx.commit();
            return true;
        }
    }
    prompt.inform(use);
    return false;
}
