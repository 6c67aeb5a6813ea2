-- One product group is installed, as the work-record and memo trees have their roots, so that
-- no product is stored without a group; products stored without one are placed under it.
SET IDENTITY_INSERT dbo.ProduceGroup ON;
INSERT INTO dbo.ProduceGroup (ID, ParentId, Title)
    SELECT 1, 0, N'全部商品' WHERE NOT EXISTS (SELECT 1 FROM dbo.ProduceGroup WHERE ID = 1);
SET IDENTITY_INSERT dbo.ProduceGroup OFF;
UPDATE dbo.Produce SET GroupId = 1 WHERE GroupId IS NULL OR GroupId NOT IN (SELECT ID FROM dbo.ProduceGroup);
