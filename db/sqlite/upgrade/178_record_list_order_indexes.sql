-- The order list shows the newest orders first and the work-order list the highest numbers first,
-- each then by its key; a list reads the keys of all its rows in that order when it opens. These
-- indexes hold both orders with the owner beside them, so the keys are read along an index
-- without sorting the rows, the users shown tested in the index.
CREATE INDEX IF NOT EXISTS ix_orders_rDateDesc_ID ON orders (rDate DESC, ID, UserId);
CREATE INDEX IF NOT EXISTS ix_workList_WorkIdDesc_ID ON workList (WorkId DESC, ID, UserId);
