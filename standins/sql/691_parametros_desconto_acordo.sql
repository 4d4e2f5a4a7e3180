-- The company's switch for the contractual discount of the prepared title, among the sales parameters.
ALTER TABLE KORVA_VEN.PARAMETROS ADD COLUMN GERA_DESC_TIT_ACORDO_COMERCIAL INTEGER DEFAULT 0;
