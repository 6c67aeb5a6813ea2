-- A message from a server without UIDL is known by a digest of its whole text. The keys "mid:"
-- named a Message-ID alone, which scanners and printers send with every message; no key matches
-- them any more, so they go. A message they stood for that is still on a server is fetched and
-- stored once more rather than deleted unstored.
DELETE FROM EmailReceiveUidl WHERE Uidl LIKE 'mid:%';
