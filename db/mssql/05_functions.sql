-- dbo.f_GetPy: upper-case pinyin initials of the Chinese characters of a text; every other
-- character stays as it is. The contact list's name search matches its result with LIKE.
:on error exit
USE [$(DatabaseName)]
GO

CREATE FUNCTION dbo.f_GetPy (@text nvarchar(4000))
RETURNS nvarchar(4000)
AS
BEGIN
    -- In the Chinese collation ideographs sort by pinyin: each row is the first character
    -- read with its initial, so an ideograph takes the letter of the last row not after it.
    DECLARE @firsts TABLE (chr nchar(1) COLLATE Chinese_PRC_CI_AS, letter nchar(1));
    INSERT INTO @firsts (chr, letter) VALUES
        (N'吖', N'A'), (N'八', N'B'), (N'嚓', N'C'), (N'咑', N'D'), (N'妸', N'E'), (N'发', N'F'),
        (N'旮', N'G'), (N'铪', N'H'), (N'丌', N'J'), (N'咔', N'K'), (N'垃', N'L'), (N'嘸', N'M'),
        (N'拏', N'N'), (N'噢', N'O'), (N'妑', N'P'), (N'七', N'Q'), (N'呥', N'R'), (N'仨', N'S'),
        (N'他', N'T'), (N'屲', N'W'), (N'夕', N'X'), (N'丫', N'Y'), (N'帀', N'Z');

    DECLARE @result nvarchar(4000) = N'';
    DECLARE @i int = 1;
    DECLARE @length int = DATALENGTH(@text) / 2;
    DECLARE @c nchar(1);
    DECLARE @letter nchar(1);
    WHILE @i <= @length
    BEGIN
        SET @c = SUBSTRING(@text, @i, 1);
        SET @letter = NULL;
        IF UNICODE(@c) BETWEEN 19968 AND 40869 -- U+4E00 to U+9FA5, the common ideographs
            SELECT TOP 1 @letter = letter FROM @firsts WHERE chr <= @c ORDER BY chr DESC;
        SET @result = @result + ISNULL(@letter, @c);
        SET @i = @i + 1;
    END
    RETURN @result;
END
GO
