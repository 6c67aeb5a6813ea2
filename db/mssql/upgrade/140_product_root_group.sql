-- One product group is installed, as the work-record and memo trees have their roots, so that
-- no product is stored without a group; products stored without one are placed under it.
IF NOT EXISTS (SELECT 1 FROM dbo.ProduceGroup WHERE ID = 1)
BEGIN
    SET IDENTITY_INSERT dbo.ProduceGroup ON;
    INSERT INTO dbo.ProduceGroup (ID, ParentId, Title) VALUES (1, 0, N'全部商品');
    SET IDENTITY_INSERT dbo.ProduceGroup OFF;
END;
UPDATE dbo.Produce SET GroupId = 1 WHERE GroupId IS NULL OR GroupId NOT IN (SELECT ID FROM dbo.ProduceGroup);
GO
