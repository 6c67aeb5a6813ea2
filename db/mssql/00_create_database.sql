-- Creates the database in the case-insensitive Chinese collation the program relies on.
-- Skip this script when the database already exists with that collation.
:on error exit
IF DB_ID(N'$(DatabaseName)') IS NULL
    CREATE DATABASE [$(DatabaseName)] COLLATE Chinese_PRC_CI_AS;
GO
