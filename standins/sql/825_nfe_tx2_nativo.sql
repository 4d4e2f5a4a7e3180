-- The NF-e's TX2 text of the native manager: the invoice's export indicator (the fuel origin's import
-- indicator) and the acquirer's CPF of an import declaration made on behalf of a natural person.
ALTER TABLE KORVA_NFE.VW_NFE2 ADD COLUMN INDICADOR_EXPORTACAO VARCHAR(1);
ALTER TABLE KORVA_NFE.VW_ITEM_DI2 ADD COLUMN CPF_ADQUIRENTE VARCHAR(11);
