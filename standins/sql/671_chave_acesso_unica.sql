-- One access key, one live invoice per company: a second, not cancelled, invoice of a company with a key
-- already held by one of its invoices is refused by the database itself (the import checks it first).
CREATE UNIQUE INDEX KORVA_MAT.UX_NOTA_ENTRADA_CHAVE_VIVA ON NOTA_ENTRADA (CODIGO_EMPRESA, CHAVE_ACESSO_NFE)
  WHERE CHAVE_ACESSO_NFE IS NOT NULL AND COALESCE(SITUACAO, 'A') <> 'C';
