-- One product group is installed, as the work-record and memo trees have their roots, so that
-- no product is stored without a group; products stored without one are placed under it.
INSERT INTO ProduceGroup (ID, ParentId, Title)
    SELECT 1, 0, '全部商品' WHERE NOT EXISTS (SELECT 1 FROM ProduceGroup WHERE ID = 1);
UPDATE Produce SET GroupId = 1 WHERE GroupId IS NULL OR GroupId NOT IN (SELECT ID FROM ProduceGroup);
