-- What the standard forms of the entry invoice read besides the other forms: the fiscal classification's
-- code printed on the item line.
ALTER TABLE KORVA_FIS.CLASSIFICACAO_FISCAL ADD COLUMN CODIGO_CLASSIFICACAO VARCHAR(20);
