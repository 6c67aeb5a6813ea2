// Money as the grids and printouts show it: two decimals and every digit, whatever form the
// database hands the stored value over in (a binary number, a decimal text, a whole number).

#include "core/CommonFormats.h"

#include <QtTest>

// Feeds both overloads of MoneyText, the one for a QVariant and the one for qint64 units, from
// data tables. Each _data slot fills the rows, and Qt Test runs the slot of the same name once per
// row.
class TestMoneyText : public QObject
{
    Q_OBJECT

private slots:
    void storedValueAsShown_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seven whole digits") << QVariant(1234567.8) << "1234567.80";
        QTest::newRow("four decimals rounded") << QVariant(12345.6789) << "12345.68";
        QTest::newRow("just below a hundred thousand") << QVariant(99999.99) << "99999.99";
        QTest::newRow("rounds up through every nine") << QVariant(99999.995) << "100000.00";
        // 0.125 is exact in binary, so this is a true tie: rounding half to even would give 0.12.
        QTest::newRow("half a fen rounds up") << QVariant(0.125) << "0.13";
        // The nearest double lies slightly below 2.675, so rounding the raw binary value would
        // give 2.67.
        QTest::newRow("binary 2.675 is the decimal 2.675") << QVariant(2.675) << "2.68";
        QTest::newRow("a sum's binary noise") << QVariant(0.1 + 0.2) << "0.30";
        QTest::newRow("fifteen whole digits") << QVariant(QStringLiteral("999999999999999.9999")) << "1000000000000000.00";
        QTest::newRow("large binary number") << QVariant(1e15) << "1000000000000000.00";
        QTest::newRow("decimal text as SQL Server gives it") << QVariant(QStringLiteral("12.5000")) << "12.50";
        QTest::newRow("whole number") << QVariant(qlonglong(7)) << "7.00";
        QTest::newRow("zero") << QVariant(0.0) << "0.00";
        QTest::newRow("negative") << QVariant(-3.456) << "-3.46";
        // The sign has to go once the rounded amount is zero, or the text would be -0.00.
        QTest::newRow("negative rounding to zero") << QVariant(-0.001) << "0.00";
        QTest::newRow("no whole digits") << QVariant(QStringLiteral(".5")) << "0.50";
        // A null double converts to 0, so null must be told apart before any conversion: blank
        // means no amount, 0.00 a stored zero.
        QTest::newRow("null") << QVariant(QMetaType::fromType<double>()) << "";
        QTest::newRow("text that is no number") << QVariant(QStringLiteral("面议")) << "面议";
    }
    void storedValueAsShown()
    {
        QFETCH(QVariant, stored);
        QTEST(CommonFormats::MoneyText(stored), "shown");
    }

    // Sums in ten-thousandths are shown by the same rule.
    void unitsAsShown_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seven whole digits") << qint64(12345678000) << "1234567.80";
        QTest::newRow("half a fen") << qint64(1250) << "0.13";
        QTest::newRow("negative") << qint64(-30000) << "-3.00";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "922337203685477.58";
        // The magnitude 9223372036854775808 has no positive qint64, so negating the value before
        // splitting off its digits would overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-922337203685477.58";
    }
    void unitsAsShown()
    {
        QFETCH(qint64, units);
        QTEST(CommonFormats::MoneyText(units), "shown");
    }
};

QTEST_MAIN(TestMoneyText)
#include "tst_moneytext.moc"
