/*
 * Runs PinyinInitials over a table of texts: a level-1 Chinese character turns into the capital
 * first letter of its reading, and whatever else stands in the text comes back as it was, in its
 * place.
 */
#include "db/PinyinInitials.h"

#include <QtTest>

class TestPinyinInitials : public QObject
{
    Q_OBJECT

private slots:
    void initials_data();
    void initials();
};

void TestPinyinInitials::initials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("common name") << "张三" << "ZS";
    QTest::newRow("three characters") << "王小明" << "WXM";
    QTest::newRow("cities") << "北京上海广州" << "BJSHGZ";
    // This row and those for 芭, 澳, 座 and 匝 sit at the ends of a letter's range, where a boundary
    // off by one would give the neighbouring letter.
    QTest::newRow("first level-1 character") << "啊" << "A";
    QTest::newRow("first of B") << "芭" << "B";
    QTest::newRow("last of A") << "澳" << "A";
    QTest::newRow("single-character initials O and E") << "欧阳鹅" << "OYE";
    QTest::newRow("last level-1 character") << "座" << "Z";
    QTest::newRow("first of Z") << "匝" << "Z";
    QTest::newRow("latin and digits kept") << "Tom李2号" << "TomL2H";
    QTest::newRow("level-2 character kept") << "丌官" << "丌G";
    QTest::newRow("punctuation kept") << "你好，世界!" << "NH，SJ!";
    QTest::newRow("full-width letter kept") << "Ａ张" << "ＡZ";
}

void TestPinyinInitials::initials()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(PinyinInitials(text), expected);
}

QTEST_GUILESS_MAIN(TestPinyinInitials)
#include "tst_pinyininitials.moc"
