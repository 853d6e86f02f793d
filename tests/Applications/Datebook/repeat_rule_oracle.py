#!/usr/bin/env python3
"""Writes the expected dates of TaskDatesTest's repeat-rule table from an
independent calendar library (python3-dateutil's recurrence rules), so the
table's answers do not come from the code under test.

Each case: mode, anchor, clamp, low, high, forward. The answer is the first
occurrence in [low, high] searching forward, the last searching backward,
or none. Run it and paste its output into the table."""
from datetime import date, timedelta
from dateutil.rrule import rrule, DAILY, WEEKLY, MONTHLY, YEARLY, MO, TU, WE, TH, FR, SA, SU

WEEKDAYS = [MO, TU, WE, TH, FR, SA, SU]


def rule(mode, anchor, clamp, start):
    wd = WEEKDAYS[anchor.weekday()]
    week = (anchor.day - 1) // 7 + 1
    nth = wd(-1) if (clamp and week == 5) else wd(+week)
    last_day = list(range(28, anchor.day + 1)) if (clamp and anchor.day >= 28) else [anchor.day]
    pos = -1 if len(last_day) > 1 else None
    if mode == 1:
        return rrule(DAILY, dtstart=start)
    if mode == 2:
        return rrule(DAILY, dtstart=start, byweekday=(MO, TU, WE, TH, FR))
    if mode == 3:
        return rrule(DAILY, dtstart=start, byweekday=(TU, TH))
    if mode == 4:
        return rrule(DAILY, dtstart=start, byweekday=(MO, WE, FR))
    if mode == 5:
        return rrule(WEEKLY, dtstart=start, byweekday=wd)
    if mode == 6:
        # The period counts from the anchor, before it as well as after.
        back = anchor - timedelta(days=14 * 400)
        return rrule(WEEKLY, interval=2, dtstart=back)
    if mode == 7:
        return rrule(MONTHLY, dtstart=start, bymonthday=last_day, bysetpos=pos)
    if mode == 8:
        return rrule(MONTHLY, dtstart=start, byweekday=nth)
    if mode == 9:
        return rrule(YEARLY, dtstart=start, bymonth=anchor.month, bymonthday=last_day, bysetpos=pos)
    if mode == 10:
        return rrule(YEARLY, dtstart=start, bymonth=anchor.month, byweekday=nth)
    return None


def answer(mode, anchor, clamp, low, high, forward):
    if low > high:
        return None
    r = rule(mode, anchor, clamp, date(1800, 1, 1) if mode != 6 else None)
    if r is None:
        return None
    from datetime import datetime
    found = r.between(datetime.combine(low, datetime.min.time()), datetime.combine(high, datetime.min.time()),
                      inc=True)
    if not found:
        return None
    return (found[0] if forward else found[-1]).date()


CASES = [
    # Monthly by date from 31 January: clamped and not.
    (7, date(2027, 1, 31), True, date(2027, 2, 1), date(2027, 2, 28), True),
    (7, date(2028, 1, 31), True, date(2028, 2, 1), date(2028, 2, 29), True),
    (7, date(2027, 1, 31), True, date(2027, 3, 1), date(2027, 3, 31), True),
    (7, date(2027, 1, 31), True, date(2027, 4, 1), date(2027, 4, 30), True),
    (7, date(2027, 1, 31), False, date(2027, 2, 1), date(2027, 2, 28), True),
    (7, date(2027, 1, 31), False, date(2027, 2, 1), date(2027, 6, 30), True),
    (7, date(2027, 1, 30), True, date(2027, 2, 1), date(2027, 3, 31), False),
    # Fifth Friday: clamped falls on the fourth in four-Friday months.
    (8, date(2027, 1, 29), True, date(2027, 2, 1), date(2027, 2, 28), True),
    (8, date(2027, 1, 29), True, date(2027, 4, 1), date(2027, 4, 30), True),
    (8, date(2027, 1, 29), False, date(2027, 2, 1), date(2027, 4, 15), True),
    (8, date(2027, 1, 8), False, date(2027, 2, 1), date(2027, 2, 28), True),
    # Weekly and biweekly, before and after the anchor.
    (5, date(2027, 1, 6), False, date(2027, 3, 1), date(2027, 3, 31), True),
    (5, date(2027, 1, 6), False, date(2027, 3, 1), date(2027, 3, 31), False),
    (6, date(2027, 1, 6), False, date(2027, 3, 1), date(2027, 3, 31), True),
    (6, date(2027, 1, 6), False, date(2026, 11, 1), date(2026, 11, 30), True),
    (6, date(2027, 1, 6), False, date(2026, 11, 1), date(2026, 11, 30), False),
    # Weekday rules.
    (2, date(2027, 1, 6), False, date(2027, 1, 9), date(2027, 1, 20), True),
    (3, date(2027, 1, 6), False, date(2027, 1, 7), date(2027, 1, 20), False),
    (4, date(2027, 1, 6), False, date(2027, 1, 9), date(2027, 1, 20), True),
    # Yearly: 29 February with and without clamp, by weekday and last week.
    (9, date(2028, 2, 29), True, date(2029, 1, 1), date(2029, 12, 31), True),
    (9, date(2028, 2, 29), False, date(2029, 1, 1), date(2031, 12, 31), True),
    (9, date(2028, 2, 29), False, date(2029, 1, 1), date(2032, 12, 31), True),
    (10, date(2027, 11, 25), False, date(2028, 1, 1), date(2028, 12, 31), True),
    (10, date(2027, 5, 31), True, date(2028, 1, 1), date(2028, 12, 31), True),
    (10, date(2027, 5, 31), False, date(2028, 1, 1), date(2028, 12, 31), True),
    (10, date(2027, 5, 31), False, date(2028, 1, 1), date(2032, 12, 31), False),
    # Daily matches at once; low above high and an unknown mode find none.
    (1, date(2027, 1, 6), False, date(2027, 5, 5), date(2027, 5, 9), False),
    (5, date(2027, 1, 6), False, date(2027, 5, 9), date(2027, 5, 5), True),
    (11, date(2027, 1, 6), False, date(2027, 1, 1), date(2027, 12, 31), True),
]


def show(d):
    return "{%d, %d, %d}" % (d.year, d.month, d.day) if d else "kNone"


for mode, anchor, clamp, low, high, forward in CASES:
    print("      {%d, %s, %s, %s, %s, %s, %s}," % (mode, show(anchor), "true" if clamp else "false", show(low),
                                                  show(high), "true" if forward else "false",
                                                  show(answer(mode, anchor, clamp, low, high, forward))))
