-- The pinyin initials of each contact's name, kept beside the name, so a name search is one
-- plain "like" over the table instead of computing the initials of every row.
ALTER TABLE dbo.addrbook ADD 姓名拼音 nvarchar(25) NULL;
UPDATE dbo.addrbook SET 姓名拼音 = dbo.f_GetPy(姓名) WHERE 姓名 IS NOT NULL;
