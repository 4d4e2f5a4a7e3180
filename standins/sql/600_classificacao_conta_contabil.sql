-- The classification of a ledger account, by which the cost line's account look-up lists them.
ALTER TABLE KORVA_FIS.CONTA_CONTABIL ADD COLUMN CLASSIFICACAO VARCHAR(40);
