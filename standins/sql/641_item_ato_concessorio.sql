-- An imported item's drawback concession act number.
ALTER TABLE KORVA_MAT.ITEM_ENTRADA ADD COLUMN NUMERO_ACDRAW VARCHAR(20);
