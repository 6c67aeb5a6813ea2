-- Step 140 as the builds before step 141 ran it, kept to make the databases it left behind: it
-- took ID 1 for the installed group without asking whether one of the user's groups held it.
-- One product group is installed, as the work-record and memo trees have their roots, so that
-- no product is stored without a group; products stored without one are placed under it. Its
-- custom fields carry the captions a new group starts with.
INSERT INTO ProduceGroup (ID, ParentId, Title, Cust1Name, Cust2Name, Cust3Name, Cust4Name, Cust5Name, Cust6Name, Cust7Name, Cust8Name, Cust9Name, Cust10Name, DateCust1Name, DateCust2Name, DateCust3Name, DateCust4Name, DateCust5Name)
    SELECT 1, 0, '全部商品', '自定义1', '自定义2', '自定义3', '自定义4', '自定义5', '自定义6', '自定义7', '自定义8', '自定义9', '自定义10', '日期自定义1', '日期自定义2', '日期自定义3', '日期自定义4', '日期自定义5'
    WHERE NOT EXISTS (SELECT 1 FROM ProduceGroup WHERE ID = 1);
UPDATE Produce SET GroupId = 1 WHERE GroupId IS NULL OR GroupId NOT IN (SELECT ID FROM ProduceGroup);
