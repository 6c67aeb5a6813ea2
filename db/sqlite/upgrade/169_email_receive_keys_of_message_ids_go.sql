-- Keys "mid:" named a Message-ID alone. Step 162 removed them, but one release ran it as a step
-- that kept them: those databases still hold some. They go now, so that every database of this
-- version holds the same keys; a message one of them stood for that is still on a server is
-- fetched and stored once more rather than deleted unstored. Where step 162 removed them already,
-- this finds nothing.
DELETE FROM EmailReceiveUidl WHERE Uidl LIKE 'mid:%';
