#include "engine/UnusedDelete.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "platform/Prompt.h"

std::function<bool()> foundFor(const QString& sql, const QString& key) {
    return [sql, key] { return !getScalar(sql, {key}).isEmpty(); };
}

bool deleteUnlessInUse(const UnusedDelete& d, Prompt& prompt) {
    if (d.inUse()) {
        prompt.inform(d.inUseNotice);
        return false;
    }
    if (d.builtIn) {
        prompt.inform(d.builtInNotice);
        return false;
    }
    if (!prompt.ask(d.question))
        return false;
    {
        // The check and the delete hold the write lock together; the notice waits for its end.
        Transaction tx;
        if (!d.inUse()) {
            d.remove();
            tx.commit();
            return true;
        }
    }
    prompt.inform(d.inUseNotice);
    return false;
}
