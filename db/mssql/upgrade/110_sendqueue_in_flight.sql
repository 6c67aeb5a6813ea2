-- The send run whose service call carries a queued number: "<log table>:<log row>", written
-- before the call and gone with the row once the call is logged. A number still marked when no
-- run of it goes on may have been sent and charged: it is logged, never sent again unasked.
ALTER TABLE dbo.sendqueue ADD InFlight varchar(60) NULL;
