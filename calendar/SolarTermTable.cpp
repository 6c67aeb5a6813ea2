#include "calendar/SolarTermTable.h"

#include <cstdint>
#include <iterator>

namespace {

const std::int32_t SolarTermMinutes[] = {
#include "calendar/SolarTermTable.inc"
};
static_assert(std::size(SolarTermMinutes) == 24 * (SolarTermTable::LastYear - SolarTermTable::FirstYear + 1));

const QDateTime SolarTermBase(QDate(SolarTermTable::FirstYear, 1, 1), QTime(0, 0), Qt::UTC);

} // namespace

namespace SolarTermTable {

QDateTime Moment(int year, int n)
{
    if (year < FirstYear || year > LastYear || n < 0 || n > 23)
        return {};
    return SolarTermBase.addSecs(qint64(SolarTermMinutes[24 * (year - FirstYear) + n]) * 60);
}

} // namespace SolarTermTable
