-- The marked contacts alone: clearing the marks of a view reads only these rows.
CREATE INDEX ix_addrbook_选择 ON addrbook (选择) WHERE 选择<>0;
