-- The rural-property look-up of the entry-invoice detail window lists the property's address.
ALTER TABLE KORVA_PEC.PROPRIEDADE_RURAL ADD COLUMN ENDERECO VARCHAR(200);
