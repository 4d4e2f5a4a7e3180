-- The e-document managers' control of NF-e issued in EPEC contingency and not yet authorised: whether the
-- console counts them, and every how many minutes.
ALTER TABLE KORVA_NFE.PARAMETROS ADD COLUMN ATIVA_CONTROLE_EPEC INTEGER;
ALTER TABLE KORVA_NFE.PARAMETROS ADD COLUMN CONTROLE_EPEC_INTERVALO INTEGER;
