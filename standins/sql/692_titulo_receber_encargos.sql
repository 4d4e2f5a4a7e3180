-- The daily late fee and the fine of a receivable, which the offset titles of an entry invoice show.
ALTER TABLE KORVA_FIN.TITULO_RECEBER ADD COLUMN MORA_DIARIA NUMERIC(15,2);
ALTER TABLE KORVA_FIN.TITULO_RECEBER ADD COLUMN MULTA NUMERIC(15,2);
