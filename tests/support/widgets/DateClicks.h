#pragma once

class QDateTimeEdit;

// Where a click into a "yyyy-MM-dd" date field lands: the middle of the year, the month or the
// day.
enum class DatePart { Year, Month, Day };

// A person's click into the middle of the part: on the first place where the cursor lands
// after the part's first character.
void clickIntoDate(QDateTimeEdit* edit, DatePart part);
