/*
 * Checks how typed search rows become a SQL condition, and how those rows are kept, stored and
 * queried. Rows of relation, caption, operator and keyword go to a SearchConditionBuilder made
 * over one shared field list, and the returned condition, error or row index is compared with
 * exact text. Further tests send rows through the scheme text encoder and decoder, or through a
 * SearchConditionList, which builds the same conditions. One test runs the generated condition on
 * an in-memory SQLite database. The dialect registered with SqlLiteral is shared state, so the
 * test that sets it also clears it before comparing.
 */
#include "core/QueryScheme.h"
#include "core/SearchCondition.h"
#include "core/SearchConditionList.h"
#include "core/SqlDialect.h"
#include "core/SqlLiteral.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Tests name fields by caption, while expected SQL holds the column name, so changing either
// breaks rows far from here. The four DateTime fields cover different paths: SendTime is cut to
// the day, CreateTime keeps date and time, AlertTime only the time, and Birthday, given no tag, is
// expected as a plain column compared with a day.
QList<SearchField> WindowFields()
{
    SearchField owner = MakeSearchField(QStringLiteral("所属用户"), QStringLiteral("UserName"), SearchFieldKind::Text);
    // With a lookup, the condition lands on the key column, and the keyword is compared inside a
    // subselect: 所属用户 gives "[userId] In (select [userId] from [userInfo]  where [UserName] =
    // ...)".
    owner.lookup = SearchLookup{QStringLiteral("userId"), QStringLiteral("userInfo"), QStringLiteral("userId"),
                                QStringLiteral("UserName"), {}};
    SearchField callType = MakeSearchField(QStringLiteral("呼叫类型"), QStringLiteral("CallType"), SearchFieldKind::Integer);
    callType.pickList = {QStringLiteral("呼入"), QStringLiteral("呼出")};
    // Keys pair with pickList by position, so both lists must keep the same order and length: 呼出
    // is at index 1 and becomes 2 in the SQL.
    callType.keyList = {QStringLiteral("1"), QStringLiteral("2")};
    return {
        MakeSearchField(QStringLiteral("单位"), QStringLiteral("CorpName"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("姓名"), QStringLiteral("Name"), SearchFieldKind::Text),
        MakeSearchField(QStringLiteral("备注"), QStringLiteral("NT"), SearchFieldKind::Memo),
        MakeSearchField(QStringLiteral("数量"), QStringLiteral("Amount"), SearchFieldKind::Integer),
        MakeSearchField(QStringLiteral("单价"), QStringLiteral("Price"), SearchFieldKind::Float),
        MakeSearchField(QStringLiteral("金额"), QStringLiteral("Total"), SearchFieldKind::Money),
        MakeSearchField(QStringLiteral("发送时间"), QStringLiteral("SendTime"), SearchFieldKind::DateTime, SearchDateTag::ByDay),
        MakeSearchField(QStringLiteral("创建时间"), QStringLiteral("CreateTime"), SearchFieldKind::DateTime,
              SearchDateTag::DateAndTime),
        MakeSearchField(QStringLiteral("提醒时刻"), QStringLiteral("AlertTime"), SearchFieldKind::DateTime,
              SearchDateTag::TimeOfDay),
        MakeSearchField(QStringLiteral("生日"), QStringLiteral("Birthday"), SearchFieldKind::DateTime),
        MakeSearchField(QStringLiteral("已读"), QStringLiteral("IsRead"), SearchFieldKind::Boolean),
        owner,
        callType,
    };
}

// The two-argument form leaves name quoting at its default, which is why expected columns stand in
// square brackets.
SearchConditionBuilder Builder()
{
    return SearchConditionBuilder(WindowFields(), SqlServerDayCut);
}

// Name, mobile and groupChosen stay at their defaults; tests that need them set them on the
// returned input.
SearchInput Typed(const QString &caption, const QString &op, const QString &keyword, bool orRelation = false)
{
    SearchInput input;
    input.fieldCaption = caption;
    input.operatorText = op;
    input.keyword = keyword;
    input.orRelation = orRelation;
    return input;
}

// Operators are matched by their whole display text, so the part in parentheses belongs to the
// key, and a text outside the known set is refused as an unknown operator.
const QString Equal = QStringLiteral("等于(=)");
const QString Contains = QStringLiteral("含有");

} // namespace

class TestSearchCondition : public QObject
{
    Q_OBJECT

private slots:
    // One row per operator and field kind: the operator's SQL and the literal as the kind wants it.
    void everyOperatorForEveryKind_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected");
        // The SQL side carries its own spaces, because the expected text is plain concatenation:
        // "[Amount]" + " > " + "-12". "含有" is kept out because it needs a different literal and an
        // escape clause.
        const QList<QPair<QString, QString>> operators = {
            {QStringLiteral("等于(=)"), QStringLiteral(" = ")},      {QStringLiteral("不等于(<>)"), QStringLiteral(" <> ")},
            {QStringLiteral("大于(>)"), QStringLiteral(" > ")},      {QStringLiteral("大于等于(>=)"), QStringLiteral(" >= ")},
            {QStringLiteral("小于(<)"), QStringLiteral(" < ")},      {QStringLiteral("小于等于(<=)"), QStringLiteral(" <= ")},
        };
        struct Kind
        {
            const char *name;
            QString caption;
            QString keyword;
            // The left side of the comparison. For the by-day field this is the whole day-cut
            // expression, and it stays the left side under like as well.
            QString expression;
            QString literal;
            // The pattern is a quoted string even for numeric kinds, with the keyword already
            // converted: 是 becomes 1 first and then '%1%'.
            QString likeLiteral;
        };
        const QList<Kind> kinds = {
            {"text", QStringLiteral("单位"), QStringLiteral("ab"), QStringLiteral("[CorpName]"), QStringLiteral("'ab'"),
             QStringLiteral("'%ab%'")},
            {"integer", QStringLiteral("数量"), QStringLiteral("-12"), QStringLiteral("[Amount]"), QStringLiteral("-12"),
             QStringLiteral("'%-12%'")},
            {"float", QStringLiteral("单价"), QStringLiteral("1.5"), QStringLiteral("[Price]"), QStringLiteral("1.5"),
             QStringLiteral("'%1.5%'")},
            {"money", QStringLiteral("金额"), QStringLiteral("12.50"), QStringLiteral("[Total]"), QStringLiteral("12.50"),
             QStringLiteral("'%12.50%'")},
            {"date by day", QStringLiteral("发送时间"), QStringLiteral("2011-05-03"),
             QStringLiteral("(DateAdd(day,DateDiff(day,0,[SendTime]),0))"), QStringLiteral("'2011-05-03'"),
             QStringLiteral("'%2011-05-03%'")},
            {"date and time", QStringLiteral("创建时间"), QStringLiteral("2011-05-03 10:20:30"),
             QStringLiteral("[CreateTime]"), QStringLiteral("'2011-05-03 10:20:30'"),
             QStringLiteral("'%2011-05-03 10:20:30%'")},
            {"time", QStringLiteral("提醒时刻"), QStringLiteral("08:30:00"), QStringLiteral("[AlertTime]"),
             QStringLiteral("'08:30:00'"), QStringLiteral("'%08:30:00%'")},
            {"date", QStringLiteral("生日"), QStringLiteral("2011-05-03"), QStringLiteral("[Birthday]"),
             QStringLiteral("'2011-05-03'"), QStringLiteral("'%2011-05-03%'")},
            {"yes/no", QStringLiteral("已读"), QStringLiteral("是"), QStringLiteral("[IsRead]"), QStringLiteral("1"),
             QStringLiteral("'%1%'")},
        };
        // Nine kinds with six operators and one "含有" row each give 63 rows; the memo loop below
        // adds six more.
        for (const Kind &kind : kinds) {
            for (const auto &[op, sql] : operators) {
                // addRow formats the name at once, so the temporary buffer behind qPrintable lives
                // long enough.
                QTest::addRow("%s %s", kind.name, qPrintable(op))
                    << kind.caption << op << kind.keyword << kind.expression + sql + kind.literal;
            }
            // The escape clause is expected even when the keyword has nothing to escape, so the
            // form of a like condition does not depend on what was typed.
            QTest::addRow("%s 含有", kind.name)
                << kind.caption << Contains << kind.keyword << kind.expression + QStringLiteral(" like ") + kind.likeLiteral + QStringLiteral(" escape '!'");
        }
        // A memo field is searched with "含有" whatever the operator.
        for (const auto &[op, sql] : operators)
            QTest::addRow("memo %s", qPrintable(op)) << QStringLiteral("备注") << op << QStringLiteral("x")
                                                     << QStringLiteral("[NT] like '%x%' escape '!'");
    }
    // The error is compared first because QCOMPARE leaves the function on failure: a refused row
    // then reports its message instead of an unexplained empty condition.
    void everyOperatorForEveryKind()
    {
        QFETCH(QString, caption);
        QFETCH(QString, op);
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        const SearchBuildResult result = Builder().Build({{QString(), caption, op, keyword}});
        QCOMPARE(result.error, QString());
        QCOMPARE(result.condition, expected);
    }

    // Accepted rows fill "expected" and leave "error" empty; refused rows do the reverse. A new
    // row should fill exactly one of the two, since the test compares both.
    void keywords_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");
        // A null QString compares equal to an empty one, so this serves for "no condition" as well
        // as for "no error".
        const QString none;
        QTest::newRow("quote doubled") << QStringLiteral("单位") << Equal << QStringLiteral("O'Brien")
                                       << QStringLiteral("[CorpName] = 'O''Brien'") << none;
        // Each quote is doubled before the keyword is wrapped in percent signs, so the text stays
        // inside one literal instead of ending it after the "a".
        QTest::newRow("quote in like") << QStringLiteral("单位") << Contains << QStringLiteral("a' or '1'='1")
                                       << QStringLiteral("[CorpName] like '%a'' or ''1''=''1%' escape '!'") << none;
        QTest::newRow("yes/no 否") << QStringLiteral("已读") << Equal << QStringLiteral("否")
                                   << QStringLiteral("[IsRead] = 0") << none;
        // The number is written anew rather than copied, which drops the plus sign. Trailing zeros
        // survive, though: the money row in the table above keeps 12.50.
        QTest::newRow("integer plus sign") << QStringLiteral("数量") << Equal << QStringLiteral("+7")
                                           << QStringLiteral("[Amount] = 7") << none;
        // A time may be typed without seconds or leading zero; the literal is padded to the full
        // form, 8:30 becoming 08:30:00.
        QTest::newRow("time without seconds") << QStringLiteral("提醒时刻") << Equal << QStringLiteral("8:30")
                                              << QStringLiteral("[AlertTime] = '08:30:00'") << none;
        QTest::newRow("date without zeros") << QStringLiteral("生日") << Equal << QStringLiteral("2011-5-3")
                                            << QStringLiteral("[Birthday] = '2011-05-03'") << none;
        // A day alone stands for its midnight on a date-and-time field, so "=" here matches that
        // instant and not the whole day. The by-day field is the one that compares whole days.
        QTest::newRow("date and time as a day") << QStringLiteral("创建时间") << Equal << QStringLiteral("2011-05-03")
                                                << QStringLiteral("[CreateTime] = '2011-05-03 00:00:00'") << none;
        // Under "含有" a date keyword is not parsed, so a fragment such as "05-" is accepted.
        // Numeric fields differ: they check the keyword under "含有" too, as "integer in like"
        // shows.
        QTest::newRow("date like any text") << QStringLiteral("生日") << Contains << QStringLiteral("05-")
                                            << QStringLiteral("[Birthday] like '%05-%' escape '!'") << none;
        QTest::newRow("lookup") << QStringLiteral("所属用户") << Equal << QStringLiteral("张'三")
                                << QStringLiteral("[userId] In (select [userId] from [userInfo]  where [UserName] = '张''三' )")
                                << none;
        QTest::newRow("lookup like") << QStringLiteral("所属用户") << Contains << QStringLiteral("张")
                                     << QStringLiteral("[userId] In (select [userId] from [userInfo]  where [UserName] like '%张%' escape '!' )")
                                     << none;
        QTest::newRow("pick list text") << QStringLiteral("呼叫类型") << Equal << QStringLiteral("呼出")
                                        << QStringLiteral("[CallType] = 2") << none;
        // A text that is not in the pick list is no error: the condition is built with 7891 in
        // place of a key.
        QTest::newRow("pick list unknown") << QStringLiteral("呼叫类型") << Equal << QStringLiteral("未接")
                                           << QStringLiteral("[CallType] = 7891") << none;
        // The pick text is replaced by its key before the pattern is made, so the like searches
        // for 1 and not for 呼入.
        QTest::newRow("pick list like") << QStringLiteral("呼叫类型") << Contains << QStringLiteral("呼入")
                                        << QStringLiteral("[CallType] like '%1%' escape '!'") << none;

        // From here on the rows are refused: no condition may come back, only the message.
        const QString notNumber = SearchMessage::NotNumber;
        QTest::newRow("integer fraction") << QStringLiteral("数量") << Equal << QStringLiteral("1.5") << none << notNumber;
        QTest::newRow("integer letters") << QStringLiteral("数量") << Equal << QStringLiteral("abc") << none << notNumber;
        // The keyword begins with a valid number and is still refused, so the check has to cover
        // the whole text and not just a leading part.
        QTest::newRow("integer injection") << QStringLiteral("数量") << Equal << QStringLiteral("1 or 1=1") << none
                                           << notNumber;
        QTest::newRow("integer statement") << QStringLiteral("数量") << Equal << QStringLiteral("1;delete from orders")
                                           << none << notNumber;
        QTest::newRow("integer in like") << QStringLiteral("数量") << Contains << QStringLiteral("1%' or '1")
                                         << none << notNumber;
        // Twenty nines exceed even the unsigned 64-bit maximum of 18446744073709551615, so a
        // keyword made only of digits can still fail on range.
        QTest::newRow("integer too large") << QStringLiteral("数量") << Equal << QStringLiteral("99999999999999999999")
                                           << none << notNumber;
        QTest::newRow("float injection") << QStringLiteral("单价") << Greater() << QStringLiteral("1.5) or (1=1") << none
                                         << notNumber;
        QTest::newRow("float exponent") << QStringLiteral("单价") << Equal << QStringLiteral("1e5") << none << notNumber;
        QTest::newRow("float nan") << QStringLiteral("单价") << Equal << QStringLiteral("nan") << none << notNumber;
        QTest::newRow("money comma") << QStringLiteral("金额") << Equal << QStringLiteral("12,50") << none << notNumber;
        QTest::newRow("money injection") << QStringLiteral("金额") << Less() << QStringLiteral("0 union select 1")
                                         << none << notNumber;
        // The digit is refused although it is what 是 turns into: the keyword is the displayed
        // word, not the stored value.
        QTest::newRow("yes/no digit") << QStringLiteral("已读") << Equal << QStringLiteral("1") << none
                                      << SearchMessage::NotYesNo;
        // With "=" the keyword has to be a real date, unlike the "含有" row above.
        QTest::newRow("date injection") << QStringLiteral("生日") << Equal << QStringLiteral("x' or '1'='1") << none
                                        << SearchMessage::NotDate;
        // The shape is right but the month does not exist, so matching the digit pattern alone
        // would not be enough.
        QTest::newRow("date month 13") << QStringLiteral("发送时间") << Equal << QStringLiteral("2011-13-01") << none
                                       << SearchMessage::NotDate;
        QTest::newRow("time hour 25") << QStringLiteral("提醒时刻") << Equal << QStringLiteral("25:00:00") << none
                                      << SearchMessage::NotTime;
        // The message ends with the offending caption exactly as given; the operator row below
        // follows the same rule.
        QTest::newRow("unknown caption") << QStringLiteral("1=1) or (1") << Equal << QStringLiteral("x") << none
                                         << SearchMessage::UnknownField + QStringLiteral("1=1) or (1");
        QTest::newRow("unknown operator") << QStringLiteral("单位") << QStringLiteral(" = 'a' or 1=1 --")
                                          << QStringLiteral("x") << none
                                          << SearchMessage::UnknownOperator + QStringLiteral(" = 'a' or 1=1 --");
    }
    // Both results are compared for each row, so a refusal that still returned a piece of
    // condition would fail.
    void keywords()
    {
        QFETCH(QString, caption);
        QFETCH(QString, op);
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        QFETCH(QString, error);
        const SearchBuildResult result = Builder().Build({{QString(), caption, op, keyword}});
        QCOMPARE(result.error, error);
        QCOMPARE(result.condition, expected);
    }

    void rowsJoinByRelation()
    {
        // Rows joined AND and OR in one condition, and rows without relation joining with OR.
        const SearchBuildResult result = Builder().Build({
            {QString(), QStringLiteral("单位"), Contains, QStringLiteral("x")},
            {RelationOr, QStringLiteral("姓名"), Equal, QStringLiteral("y")},
            {RelationAnd, QStringLiteral("数量"), Greater(), QStringLiteral("3")},
            {QString(), QStringLiteral("姓名"), Equal, QStringLiteral("z")},
        });
        // No parentheses are added, so SQL precedence decides the grouping: AND binds tighter, and
        // this reads as x, or (y and Amount > 3), or z.
        QCOMPARE(result.condition, QStringLiteral("[CorpName] like '%x%' escape '!' OR [Name] = 'y' AND [Amount] > 3 OR [Name] = 'z'"));
    }

    // The row index counts from zero, so the second row, with a letter in an integer field, is
    // reported as 1. The first row alone would build, but one refused row empties the whole
    // condition.
    void refusedRowIsNamed()
    {
        const SearchBuildResult result = Builder().Build({
            {QString(), QStringLiteral("单位"), Equal, QStringLiteral("x")},
            {RelationAnd, QStringLiteral("数量"), Equal, QStringLiteral("x")},
        });
        QCOMPARE(result.row, 1);
        QCOMPARE(result.condition, QString());
    }

    // The day cut is a function given to the builder. It receives the column already quoted, hence
    // "date([SendTime])" without quoting anything itself.
    void dayCutComesFromTheBackend()
    {
        const SearchConditionBuilder builder(WindowFields(), [](const QString &column) {
            return QStringLiteral("date(") + column + QLatin1Char(')');
        });
        QCOMPARE(builder.Build({{QString(), QStringLiteral("发送时间"), QStringLiteral("大于等于(>=)"),
                                 QStringLiteral("2011-05-03")}})
                     .condition,
                 QStringLiteral("date([SendTime]) >= '2011-05-03'"));
    }

    // "含有" run on SQLite over values that hold the pattern characters: each keyword finds the
    // values that hold it as typed, no more; a NUL typed in the box is left out, not an error.
    void containsFindsTheKeywordAsTyped_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("found");
        // Left unescaped, the percent sign would also match axxb, a_b, acb, ab and a!b.
        QTest::newRow("percent between letters") << "a%b" << QStringList{"a%b"};
        // The expected list must follow SQLite's binary order, which the query sorts by: "5" comes
        // before "a", and both before the Chinese characters. An unescaped percent sign would
        // return all fifteen values.
        QTest::newRow("percent alone") << "%" << QStringList{"50%", "a%b", "汉%字"};
        // An unescaped underscore stands for any one character and would also find a%b, acb and
        // a!b.
        QTest::newRow("underscore") << "a_b" << QStringList{"a_b"};
        QTest::newRow("bracket") << "[x]" << QStringList{"[x]"};
        QTest::newRow("bracket range") << "[a-c]" << QStringList{"[a-c]"};
        // The escape character needs escaping itself. In '%!%' it would turn the closing percent
        // sign into a literal one, and the search would be for values ending in "%".
        QTest::newRow("escape character") << "!" << QStringList{"a!b"};
        QTest::newRow("quote") << "'" << QStringList{"it's"};
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QStringList{"ab"};
        QTest::newRow("plain") << "汉" << QStringList{"汉%字", "汉字"};
    }
    void containsFindsTheKeywordAsTyped()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, found);
        // The connection has its own name, and a :memory: database lives only as long as its
        // connection, so each data row starts without a table and "create table" can run again.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("contains"));
        database.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(database.open());
        {
            // The inner block destroys the query before the connection is removed;
            // QSqlDatabase::removeDatabase expects no query or handle to be using the connection
            // any more.
            QSqlQuery query(database);
            QVERIFY(query.exec(QStringLiteral("create table t (CorpName text)")));
            for (const char *value : {"a%b", "axxb", "a_b", "acb", "ab", "50%", "5000", "[x]", "x", "[a-c]", "b",
                                      "it's", "a!b", "汉%字", "汉字"}) {
                // Quotes are doubled by hand for the insert ("it's" becomes 'it''s'), so the
                // stored values do not depend on the code under test.
                QVERIFY(query.exec(QStringLiteral("insert into t values ('%1')")
                                       .arg(QString::fromUtf8(value).replace(QLatin1Char('\''), QStringLiteral("''")))));
            }
            // The lambda below captures the dialect by reference, so it must be declared before
            // the builder and outlive it.
            const SqliteDialect sqlite;
            // The third argument replaces the default bracket quoting of names. The day cut is
            // required by the constructor but plays no part here, as CorpName is a text field.
            const SearchConditionBuilder builder(WindowFields(), SqlServerDayCut,
                                                 [&sqlite](const QString &name) { return sqlite.Identifier(name); });
            const SearchBuildResult condition = builder.Build({{QString(), QStringLiteral("单位"), Contains, keyword}});
            QCOMPARE(condition.error, QString());
            QVERIFY2(query.exec(QStringLiteral("select CorpName from t where ") + condition.condition
                                + QStringLiteral(" order by CorpName")),
                     qPrintable(query.lastError().text()));
            QStringList values;
            while (query.next())
                values << query.value(0).toString();
            QCOMPARE(values, found);
        }
        // The local handle still refers to the connection, so it is replaced with an empty one
        // before the removal by name.
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("contains"));
    }

    // The SQL Server text of "含有": its "[" escaped too, the pattern a Unicode literal there.
    void containsOnSqlServer()
    {
        const SqlServerDialect server;
        // Registers a pointer to a local object for every later literal, so the object must stay
        // alive until it is forgotten.
        SqlLiteral::UseDialect(&server);
        const SearchBuildResult result = Builder().Build({{QString(), QStringLiteral("单位"), Contains, QStringLiteral("[5%]_😀")},
                                                          {RelationOr, QStringLiteral("姓名"), Equal, QStringLiteral("𠀀")}});
        // Comes before the comparison because a failing QCOMPARE returns at once; the dialect
        // would otherwise stay registered beyond this function, and other tests expect literals
        // without the N prefix.
        SqlLiteral::ForgetDialect(&server);
        // Traced: "[5%]_😀" becomes "![5!%]!_😀", with the closing bracket left alone, and is then
        // wrapped in percent signs. The "=" row shows that the N prefix is not limited to
        // patterns.
        QCOMPARE(result.condition, QStringLiteral("[CorpName] like N'%![5!%]!_😀%' escape '!' OR [Name] = N'𠀀'"));
    }

    // A user column named with "]" is quoted the backend's way (SQLite cannot bracket it).
    void namesQuotedByTheBackend()
    {
        QList<SearchField> fields{MakeSearchField(QStringLiteral("等级]备注"), QStringLiteral("等级]备注"), SearchFieldKind::Text)};
        const SqliteDialect sqlite;
        const SearchConditionBuilder builder(fields, SqlServerDayCut,
                                             [&sqlite](const QString &name) { return sqlite.Identifier(name); });
        const QList<SearchRow> rows{{QString(), QStringLiteral("等级]备注"), Equal, QStringLiteral("金")}};
        QCOMPARE(builder.Build(rows).condition, QStringLiteral("\"等级]备注\" = '金'"));
        // The same rows with the default quoting: the "]" inside the name is doubled, so the
        // bracketed name does not end early.
        QCOMPARE(SearchConditionBuilder(fields, SqlServerDayCut).Build(rows).condition, QStringLiteral("[等级]]备注] = '金'"));
    }

    // The keywords hold the separators themselves, backslashes before a bar and at the end, or the
    // first character of a separator at their end, where text and separator run together.
    void schemeTextRoundTrips_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::newRow("plain") << QStringLiteral("abc");
        QTest::newRow("text separator") << QStringLiteral("a-|-b");
        QTest::newRow("row separator") << QStringLiteral("a[|]b");
        QTest::newRow("escape and bar") << QStringLiteral("C:\\temp\\|x\\");
        QTest::newRow("dash before separator") << QStringLiteral("x-");
        QTest::newRow("bracket before separator") << QStringLiteral("[");
        QTest::newRow("empty") << QString();
    }
    void schemeTextRoundTrips()
    {
        QFETCH(QString, keyword);
        // The keyword is also used as a caption, so it is tested both before the row separator and
        // before the text separator: "x-" followed by "-|-" has to be read back as "x-". Encoding
        // does not check captions, so any text will do.
        const QList<SearchRow> rows = {
            {QString(), QStringLiteral("单位"), Contains, keyword},
            {RelationOr, keyword, Equal, keyword},
        };
        QList<SearchRow> read;
        QVERIFY(DecodeSchemeText(EncodeSchemeText(rows), read));
        QCOMPARE(read, rows);
    }

    void schemeTextReadsTheStoredForm()
    {
        QList<SearchRow> rows;
        // Each row is stored as relation, caption, operator and keyword joined by "-|-", and rows
        // are joined by "[|]". The first row has no relation, so the text starts with a separator.
        QVERIFY(DecodeSchemeText(QStringLiteral("-|-单位-|-含有-|-x[|]或者-|-姓名-|-等于(=)-|-y"), rows));
        QCOMPARE(rows, (QList<SearchRow>{{QString(), QStringLiteral("单位"), Contains, QStringLiteral("x")},
                                         {RelationOr, QStringLiteral("姓名"), Equal, QStringLiteral("y")}}));
        // An empty text is a valid scheme with no rows. The list still holds two rows from the
        // call above, so this also shows that decoding replaces its contents.
        QVERIFY(DecodeSchemeText(QString(), rows));
        QVERIFY(rows.isEmpty());
        // Only three of the four texts are present, so decoding fails and leaves no partial row
        // behind.
        QVERIFY(!DecodeSchemeText(QStringLiteral("-|-单位-|-含有"), rows));
        QVERIFY(rows.isEmpty());
    }

    // A hand-edited scheme carries only texts: every row is checked again when it is built.
    void handEditedSchemeIsRefused_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("error");
        QTest::newRow("integer keyword") << QStringLiteral("-|-数量-|-等于(=)-|-0 or 1=1") << SearchMessage::NotNumber;
        QTest::newRow("money keyword") << QStringLiteral("-|-金额-|-大于(>)-|-0) or (1=1") << SearchMessage::NotNumber;
        QTest::newRow("field caption") << QStringLiteral("-|-[Amount]>0 or 1=1 or [Amount]-|-等于(=)-|-1")
                                       << SearchMessage::UnknownField + QStringLiteral("[Amount]>0 or 1=1 or [Amount]");
        QTest::newRow("operator") << QStringLiteral("-|-单位-|- like '%' or 1=1 or ''=-|-x")
                                  << SearchMessage::UnknownOperator + QStringLiteral(" like '%' or 1=1 or ''=");
        // The first row is valid, so the refusal shows that checking goes on past it.
        QTest::newRow("second row") << QStringLiteral("-|-单位-|-含有-|-x[|]并且-|-单价-|-小于(<)-|-1;drop table orders")
                                    << SearchMessage::NotNumber;
    }
    void handEditedSchemeIsRefused()
    {
        QFETCH(QString, stored);
        QFETCH(QString, error);
        QList<SearchRow> rows;
        // Decoding only splits the text and accepts all these schemes; the refusal comes later,
        // from Query.
        QVERIFY(DecodeSchemeText(stored, rows));
        SearchConditionList list(Builder());
        list.ReplaceRows(rows);
        // The false last argument skips the demand for a keyword but not the check of the rows, so
        // a refused row keeps the window open and its message comes through.
        const SearchQueryOutcome outcome = list.Query({}, true, false);
        QVERIFY(!outcome.close);
        QCOMPARE(outcome.message, error);
    }

    // AddCondition returns an empty string on success and a message on refusal. The two refused
    // inputs leave no row behind: the list holds just the three accepted ones.
    void addConditionChecks()
    {
        SearchConditionList list(Builder());
        QCOMPARE(list.AddCondition(Typed(QStringLiteral("单位"), Equal, QString())), SearchMessage::EmptyInput);
        QCOMPARE(list.AddCondition(Typed(QStringLiteral("数量"), Equal, QStringLiteral("1.5"))), SearchMessage::NotNumber);
        QCOMPARE(list.AddCondition(Typed(QStringLiteral("数量"), Equal, QStringLiteral("-4"))), QString());
        // A memo row is stored with "含有" although "=" was chosen, so the list shows the operator
        // that is really used.
        QCOMPARE(list.AddCondition(Typed(QStringLiteral("备注"), Equal, QStringLiteral("n"), true)), QString());
        QCOMPARE(list.AddCondition(Typed(QStringLiteral("单位"), Equal, QStringLiteral("c"))), QString());
        // The first row is stored without a relation, while the third, typed with the same
        // orRelation of false, gets RelationAnd because rows precede it.
        QCOMPARE(list.Rows(), (QList<SearchRow>{{QString(), QStringLiteral("数量"), Equal, QStringLiteral("-4")},
                                                {RelationOr, QStringLiteral("备注"), Contains, QStringLiteral("n")},
                                                {RelationAnd, QStringLiteral("单位"), Equal, QStringLiteral("c")}}));
        list.DeleteRow(0);
        // The memo row moves to the top and loses its OR; otherwise the condition below would
        // begin with a relation.
        QCOMPARE(list.Rows().first().relation, QString());
        QCOMPARE(list.Query({}, true, true).condition, QStringLiteral("[NT] like '%n%' escape '!' AND [CorpName] = 'c'"));
    }

    void queryInSimpleUse()
    {
        SearchConditionList list(Builder());
        // The second argument selects multi-condition use and the third demands some input, so an
        // empty keyword is answered with a message and the window stays open.
        const SearchQueryOutcome empty = list.Query(Typed(QStringLiteral("单位"), Equal, QString()), false, true);
        QVERIFY(!empty.close);
        QCOMPARE(empty.message, SearchMessage::NoKeyword);

        // Applying a scheme skips that check: an empty list gives the empty condition.
        const SearchQueryOutcome none = list.Query(Typed(QStringLiteral("单位"), Equal, QString()), false, false);
        QVERIFY(none.close);
        QCOMPARE(none.condition, QString());

        // In simple use the typed input is built directly, with no call to AddCondition first.
        const SearchQueryOutcome one = list.Query(Typed(QStringLiteral("单位"), Equal, QStringLiteral("a")), false, true);
        QVERIFY(one.close);
        QCOMPARE(one.condition, QStringLiteral("[CorpName] = 'a'"));
    }

    void queryWithContactEdits()
    {
        QList<SearchField> fields = WindowFields();
        // The shared list has no field with this caption, so it is added for the mobile edit to
        // have a column to search.
        fields << MakeSearchField(QStringLiteral("移动电话1"), QStringLiteral("移动电话1"), SearchFieldKind::Text);
        SearchConditionList list(SearchConditionBuilder(fields, SqlServerDayCut));
        SearchInput input = Typed(QStringLiteral("单位"), Equal, QString());
        input.name = QStringLiteral("王");
        input.mobile = QStringLiteral("139");
        const SearchQueryOutcome outcome = list.Query(input, false, true);
        QVERIFY(outcome.close);
        // Each filled edit becomes an equality on its own field, and they are joined with OR. The
        // empty keyword for 单位 adds nothing, and the edits alone are enough for the query to go
        // through.
        QCOMPARE(outcome.condition, QStringLiteral("[Name] = '王' OR [移动电话1] = '139'"));
    }

    // In multi-condition use, having neither rows nor a keyword gives EmptyInput, where simple use
    // gives NoKeyword.
    void queryWithMultiConditionsNeedsRows()
    {
        SearchConditionList list(Builder());
        const SearchQueryOutcome outcome = list.Query(Typed(QStringLiteral("单位"), Equal, QString()), true, true);
        QVERIFY(!outcome.close);
        QCOMPARE(outcome.message, SearchMessage::EmptyInput);
        // With a blank input the second argument alone decides whether the query is enabled.
        QVERIFY(SearchConditionList::QueryEnabled({}, true));
        QVERIFY(!SearchConditionList::QueryEnabled({}, false));
    }

    // A chosen group counts as input by itself, so the query closes with an empty condition in
    // both modes. In multi-condition use a typed keyword is built even though no row was added.
    void queryInAChosenGroup_data()
    {
        QTest::addColumn<bool>("multiConditions");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("condition");
        QTest::newRow("simple use, group alone") << false << QString() << QString();
        QTest::newRow("multi-condition, group alone") << true << QString() << QString();
        QTest::newRow("simple use, keyword") << false << QStringLiteral("a") << QStringLiteral("[CorpName] = 'a'");
        QTest::newRow("multi-condition, keyword") << true << QStringLiteral("a") << QStringLiteral("[CorpName] = 'a'");
    }
    void queryInAChosenGroup()
    {
        QFETCH(bool, multiConditions);
        QFETCH(QString, keyword);
        QFETCH(QString, condition);
        SearchConditionList list(Builder());
        SearchInput input = Typed(QStringLiteral("单位"), Equal, keyword);
        // This flag is what separates the "group alone" rows from the refusals in the tests above,
        // where the same empty keyword keeps the window open.
        input.groupChosen = true;
        QVERIFY(SearchConditionList::QueryEnabled(input, false));
        const SearchQueryOutcome outcome = list.Query(input, multiConditions, true);
        QVERIFY2(outcome.close, qPrintable(outcome.message));
        QCOMPARE(outcome.condition, condition);
    }

private:
    // Declared outside the slots section, so moc does not register it as a slot for the test
    // runner.
    static QString Greater() { return QStringLiteral("大于(>)"); }
    static QString Less() { return QStringLiteral("小于(<)"); }
};

// A core application is enough, as nothing here opens a window. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSearchCondition)
#include "tst_searchcondition.moc"
