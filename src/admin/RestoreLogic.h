#pragma once

#include <QString>
#include <functional>

class Prompt;

class WorkMeter;

// Tells a window when a copy itself starts and when it has ended (before any message about
// it), so that its progress bar moves only while a copy runs, and how far the work is: the
// meter moves with the pages copied, or with the server's tools' output.
struct CopyProgress {
    std::function<void()> started;
    std::function<void(bool written)> finished;
    WorkMeter* meter = nullptr;
};

// Puts the working connection back on the set logged in when it leaves scope.
class BackOnLoggedInSet {
public:
    BackOnLoggedInSet() = default;
    ~BackOnLoggedInSet();
    BackOnLoggedInSet(const BackOnLoggedInSet&) = delete;
    BackOnLoggedInSet& operator=(const BackOnLoggedInSet&) = delete;
};

struct RestoreRequest {
    QString file;     // the backup file chosen
    QString dbFile;   // the set's database file inside data/
    QString setName;  // names the copy of the replaced data
    QString question; // asked once the file has passed every check
    // Called once the backup's data are the set's, before the notice.
    std::function<void()> replaced;
};

// The restore of a set from a backup file, for the backup window (the set logged in) and the
// account-set window (any other set):
//  0. while another program or workstation is logged in on the set it is refused with
//     "帐套“<set>”正在被其他操作员使用，不能恢复！" (checked again after the question);
//  1. the file must be an intact database of this system: not empty, not another kind of
//     file, not another program's database, not one from a newer version of the program; a
//     damaged one is told as damaged, with the reason SQLite or the server's tool gave;
//  2. it is copied into a temporary file beside the set, brought up to date by the schema
//     upgrade and checked against the whole table registry;
//  3. a backup of another set is named in a question of its own before the request's
//     question: told by the set's identity the backup holds (whatever the file is named), or,
//     for a backup or a set of an older version without one, by the set its file name carries
//     or the company name it holds; after the question, the set's present data is kept as
//     "<set>(恢复前)<stamp>.DAT" in the data folder (none when the set had no file yet);
//  4. the checked copy replaces the set's data in one write, so that other sessions see the
//     old data or the new, never a mixture; on a server the present data are dumped and
//     replaced with the set's write lock held. Either waits for another program's write as
//     every write does (the wait shown, which the operator may stop: the set then stays as it
//     was). The restored data keep the set's own identity (one of its own for a set that had
//     none) with a new stamp, which they carry from the moment they are in.
// What killed restores left is removed first (dataaccess/RestoreLeftovers.h), and what this one
// writes is removed at the next start when it is killed. Any refusal or
// failure leaves the set as it was and says so. A restore ends with "恢复完成！" and where the
// replaced data were kept; killed before the operator was told, the next start tells what the
// set holds. The working connection ends on the set logged in.
bool restoreSetFromFile(const RestoreRequest& request, Prompt& prompt,
                        const CopyProgress& progress = {});

// At start-up: removes what killed restores left (dataaccess/RestoreLeftovers.h) and tells,
// once, whether a set holds the data of the backup a killed restore was writing, and where its
// data as they were before are kept.
void removeRestoreLeftoversAtStart(Prompt& prompt);
