#pragma once
// The export group 20 of the contact fixture (two contacts, three user-defined columns) and the
// CSV text its export must give: header, quoting, TAB (no apostrophe before a formula), dates, yes/no values,
// a 64-bit number as text.

#include "ContactListFixture.h"

#include "contacts/ContactColumns.h"

inline const char *const ExportHeader =
    "姓名,性别,单位,移动电话1,移动电话2,固定电话1,固定电话2,传真,部门,职务,会员卡项,会员卡号,会员折扣,QQ,MSN,"
    "电子邮件地址,地址,邮编,网址,生日,证件号码,证件类型,生日提醒,机会主题,机会负责人,机会等级,阶段状态,机会描述,"
    "发展策略目的,实施策略手段,策略实施描述,备注,号码类型编号,客户记录日期,UserId,附件,Color,会员等级,老客户,回访日期,"
    "分组名称\r\n";

// The export group 20 with two contacts and three user-defined columns.
inline void AddExportGroup(ContactListFixture &fixture)
{
    TCommon &common = fixture.Common();
    QCOMPARE(AddCustomColumn(common, QStringLiteral("会员等级"), CustomColumnType::Text), QString());
    QCOMPARE(AddCustomColumn(common, QStringLiteral("老客户"), CustomColumnType::Bool), QString());
    QCOMPARE(AddCustomColumn(common, QStringLiteral("回访日期"), CustomColumnType::DateTime), QString());
    fixture.Run("insert into addrbookgroup (编号, 分组名称, 父级分组编号, userid, fields) values (20, '导出组', 1, '', '')");
    common.ExecSql(QStringLiteral("insert into addrbook (姓名, 单位, 移动电话1, 职务, 生日, 生日提醒, 备注, 分组编号, UserId, "
                                  "客户记录日期, 会员等级, 老客户, Color) values (?, ?, ?, ?, ?, 1, ?, 20, '', "
                                  "'2026-01-02 10:00:00', ?, 1, 4294967296)"),
                   {QStringLiteral("张\"三"), QStringLiteral("星河,公司"), QStringLiteral("13900000001"),
                    QStringLiteral("=SUM(A1)"), QStringLiteral("1980-02-03 00:00:00"), QStringLiteral("第一行\n第二行"),
                    QStringLiteral("金卡")});
    fixture.Run("insert into addrbook (姓名, 分组编号, UserId, 客户记录日期) values ('李四', 20, '', '2026-01-03 09:00:00')");
}

inline QString ExportGroupGolden()
{
    return QString::fromUtf8(ExportHeader)
        + QStringLiteral("\"\t张\"\"三\",,\"\t星河,公司\",\"\t13900000001\",,,,,,\"\t=SUM(A1)\",,,,,,,,,,1980-02-03,,,1,,,,,"
                         ",,,,\"\t第一行\n第二行\",0,2026-01-02,,,\"\t4294967296\",\"\t金卡\",1,,\"\t导出组\"\r\n")
        + QStringLiteral("\"\t李四\",,,,,,,,,,,,,,,,,,,,,,0,,,,,,,,,,0,2026-01-03,,,,,,,\"\t导出组\"\r\n");
}
