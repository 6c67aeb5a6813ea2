-- The pinyin initials of each contact's name, kept beside the name, so a name search is one
-- plain "like" over the table instead of computing the initials of every row.
ALTER TABLE addrbook ADD COLUMN 姓名拼音 NVARCHAR(25) COLLATE NOCASE;
UPDATE addrbook SET 姓名拼音 = f_GetPy(姓名) WHERE 姓名 IS NOT NULL;
