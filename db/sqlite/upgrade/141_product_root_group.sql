-- The installed product group "全部商品" holds the products stored without a group and is the
-- parent of a new sub-group whose parent was not chosen. It is known by its mark, not by an ID:
-- in a database whose user made groups before it was installed, any ID may be one of his.
ALTER TABLE ProduceGroup ADD COLUMN IsRoot INTEGER;
-- A database an earlier build upgraded has the group already: a top-level "全部商品". Where that
-- earlier step found ID 1 taken by the user's own group, it filed the products without a group
-- under that group; they cannot be told from the group's own products any more and stay there.
UPDATE ProduceGroup SET IsRoot = 1
    WHERE ID = (SELECT min(ID) FROM ProduceGroup WHERE ParentId = 0 AND Title = '全部商品');
-- Otherwise it is added under the next free ID; its custom fields carry the captions a new
-- group starts with.
INSERT INTO ProduceGroup (ParentId, Title, Cust1Name, Cust2Name, Cust3Name, Cust4Name, Cust5Name, Cust6Name, Cust7Name, Cust8Name, Cust9Name, Cust10Name, DateCust1Name, DateCust2Name, DateCust3Name, DateCust4Name, DateCust5Name, IsRoot)
    SELECT 0, '全部商品', '自定义1', '自定义2', '自定义3', '自定义4', '自定义5', '自定义6', '自定义7', '自定义8', '自定义9', '自定义10', '日期自定义1', '日期自定义2', '日期自定义3', '日期自定义4', '日期自定义5', 1
    WHERE NOT EXISTS (SELECT 1 FROM ProduceGroup WHERE IsRoot = 1);
UPDATE Produce SET GroupId = (SELECT min(ID) FROM ProduceGroup WHERE IsRoot = 1)
    WHERE GroupId IS NULL OR GroupId NOT IN (SELECT ID FROM ProduceGroup);
