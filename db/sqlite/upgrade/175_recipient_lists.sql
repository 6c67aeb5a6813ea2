-- The composer window whose list a queued row is in: a number each window gets when it opens,
-- random but for the bits that name the program (data folder and computer) and the window's kind.
-- A window fills, shows, clears and sends only its own rows, so that two windows of one user (in
-- one program or on two computers) never take or delete each other's recipients. Rows an older
-- version queued carry none (NULL): the user's first window that opens takes them.
ALTER TABLE sendqueue ADD COLUMN ListId BIGINT;
ALTER TABLE EmailSendQueue ADD COLUMN ListId BIGINT;
-- A window's select, clear and count read its own unmarked rows in the order they came, whatever
-- other windows of the user hold; its fill's duplicate removal seeks a number within the list.
-- They take the place of the user index and of the user and number index.
DROP INDEX IF EXISTS ix_sendqueue_userid;
DROP INDEX IF EXISTS ix_sendqueue_userid_number;
DROP INDEX IF EXISTS ix_EmailSendQueue_UserId;
DROP INDEX IF EXISTS ix_EmailSendQueue_UserId_Email;
CREATE INDEX IF NOT EXISTS ix_sendqueue_list ON sendqueue (userid, ListId, InFlight);
CREATE INDEX IF NOT EXISTS ix_sendqueue_list_number ON sendqueue (userid, ListId, 手机号码, InFlight);
CREATE INDEX IF NOT EXISTS ix_EmailSendQueue_List ON EmailSendQueue (UserId, ListId, InFlight);
CREATE INDEX IF NOT EXISTS ix_EmailSendQueue_List_Email ON EmailSendQueue (UserId, ListId, Email, InFlight);
