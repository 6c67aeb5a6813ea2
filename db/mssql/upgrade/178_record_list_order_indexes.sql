-- The order list shows the newest orders first and the work-order list the highest numbers first,
-- each then by its key; a list reads the keys of all its rows in that order when it opens. These
-- indexes hold both orders with the owner beside them, so the keys are read along an index
-- without sorting the rows, the users shown tested in the index.
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_orders_rDateDesc_ID' AND object_id = OBJECT_ID(N'dbo.orders'))
CREATE INDEX ix_orders_rDateDesc_ID ON dbo.orders (rDate DESC, ID) INCLUDE (UserId);
IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'ix_workList_WorkIdDesc_ID' AND object_id = OBJECT_ID(N'dbo.workList'))
CREATE INDEX ix_workList_WorkIdDesc_ID ON dbo.workList (WorkId DESC, ID) INCLUDE (UserId);
