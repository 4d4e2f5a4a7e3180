-- The street number and the telephone of a producer's rural property, shown by the property look-up of a
-- typed producer invoice.
ALTER TABLE KORVA_PEC.PROPRIEDADE_RURAL ADD COLUMN NUMERO VARCHAR(20);
ALTER TABLE KORVA_PEC.PROPRIEDADE_RURAL ADD COLUMN TELEFONE VARCHAR(30);
