#pragma once

class QString;

// Gives the working connection on a file the larger page cache of a write transaction, or back
// the reading one (which drops the pages beyond it); does nothing on other connections.
void setWritingCache(const QString& connection, bool writing);
