-- The payment-modality editor: the bar-code reader's settings per company and station, and the forms of
-- entry, purposes, service types and TED purposes of the banks whose lists are the database's (Banrisul 41,
-- Safra 422, Sofisa 637, Sicoob 756), read through views by bank.
CREATE TABLE KORVA_PCP.PARAMETRO_BALANCA (
  CODIGO_EMPRESA INTEGER NOT NULL,
  ESTACAO VARCHAR(60) NOT NULL,
  PORTA_LEITOR VARCHAR(100),
  BITS_SEGUNDOS_LEITOR INTEGER,
  BITS_DADOS_LEITOR INTEGER,
  BITS_PARADA_LEITOR NUMERIC(3,1),
  PARIDADE_LEITOR VARCHAR(20),
  CONTROLE_FLUXO_LEITOR VARCHAR(20),
  PRIMARY KEY (CODIGO_EMPRESA, ESTACAO));

CREATE TABLE KORVA_FIN.MODALIDADE_PAGTO_BANCO (
  CODIGO_BANCO INTEGER NOT NULL,
  MODALIDADE_PAGAMENTO VARCHAR(5) NOT NULL,
  DESCRICAO_MODALIDADE VARCHAR(100),
  TIPO VARCHAR(5),
  EVIAR_OBSERVACAO INTEGER DEFAULT 0,
  PRIMARY KEY (CODIGO_BANCO, MODALIDADE_PAGAMENTO));

CREATE TABLE KORVA_FIN.FINALIDADE_DOC_PAGTO (
  CODIGO_BANCO INTEGER NOT NULL,
  FINALIDADE_DOC VARCHAR(5) NOT NULL,
  DESCRICAO_FINALIDADE_DOC VARCHAR(100),
  PRIMARY KEY (CODIGO_BANCO, FINALIDADE_DOC));

CREATE TABLE KORVA_FIN.COMP_TIPO_SERVICO_PAGTO (
  CODIGO_BANCO INTEGER NOT NULL,
  COMP_TIPO_SERVICO VARCHAR(5) NOT NULL,
  DESCRICAO_COMP_TIPO_SERVICO VARCHAR(100),
  PRIMARY KEY (CODIGO_BANCO, COMP_TIPO_SERVICO));

CREATE TABLE KORVA_FIN.FINALIDADE_TED_PAGTO (
  CODIGO_BANCO INTEGER NOT NULL,
  FINALIDADE_TED VARCHAR(5) NOT NULL,
  DESCRICAO_FINALIDADE_TED VARCHAR(100),
  PRIMARY KEY (CODIGO_BANCO, FINALIDADE_TED));

CREATE VIEW KORVA_FIN.V_DESCRICAO_MODALIDADE_PAGTO AS
SELECT M.MODALIDADE_PAGAMENTO, M.DESCRICAO_MODALIDADE, M.CODIGO_BANCO, M.TIPO, M.EVIAR_OBSERVACAO
  FROM KORVA_FIN.MODALIDADE_PAGTO_BANCO M;

CREATE VIEW KORVA_FIN.V_FINALIDADE_DOC_PAGTO AS
SELECT F.FINALIDADE_DOC, F.DESCRICAO_FINALIDADE_DOC, F.CODIGO_BANCO FROM KORVA_FIN.FINALIDADE_DOC_PAGTO F;

CREATE VIEW KORVA_FIN.V_COMP_TIPO_SERVICO_PAGTO AS
SELECT C.COMP_TIPO_SERVICO, C.DESCRICAO_COMP_TIPO_SERVICO, C.CODIGO_BANCO FROM KORVA_FIN.COMP_TIPO_SERVICO_PAGTO C;

CREATE VIEW KORVA_FIN.V_FINALIDADE_TED_PAGTO AS
SELECT T.FINALIDADE_TED, T.DESCRICAO_FINALIDADE_TED, T.CODIGO_BANCO FROM KORVA_FIN.FINALIDADE_TED_PAGTO T;

-- The forms of entry the editor's pages of these banks recognise.
INSERT INTO KORVA_FIN.MODALIDADE_PAGTO_BANCO (CODIGO_BANCO, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, TIPO) VALUES
  (41, '01', 'Crédito em Conta Corrente', 'CC'),
  (41, '03', 'DOC/TED', 'CC'),
  (41, '05', 'Crédito em Conta Poupança', 'CC'),
  (41, '10', 'OP à Disposição', 'CC'),
  (41, '11', 'Pagamento de Contas e Tributos com Código de Barras', 'TRI'),
  (41, '16', 'Tributo - DARF Normal', 'TRI'),
  (41, '17', 'Tributo - GPS (Guia da Previdência Social)', 'TRI'),
  (41, '18', 'Tributo - DARF Simples', 'TRI'),
  (41, '20', 'Pagamento com Autenticação', 'TT'),
  (41, '30', 'Liquidação de Títulos do Próprio Banco', 'TT'),
  (41, '31', 'Pagamento de Títulos de Outros Bancos', 'TT'),
  (41, '41', 'TED - Outra Titularidade', 'CC'),
  (41, '43', 'TED - Mesma Titularidade', 'CC'),
  (41, '45', 'Transferências via PIX', 'CC'),
  (422, 'CC', 'Crédito em Conta Corrente', 'CC'),
  (422, 'DOC', 'DOC', 'CC'),
  (422, 'TED', 'TED', 'CC'),
  (422, 'CHQ', 'Cheque Administrativo', 'CC'),
  (422, 'CAB', 'Cobrança - Código de Barras', 'TT'),
  (422, 'COB', 'Cobrança', 'TT'),
  (637, '01', 'Crédito em Conta Corrente', 'CC'),
  (637, '03', 'DOC/TED', 'CC'),
  (637, '11', 'Pagamento de Contas e Tributos com Código de Barras', 'TRI'),
  (637, '16', 'Tributo - DARF Normal', 'TRI'),
  (637, '30', 'Liquidação de Títulos do Próprio Banco', 'TT'),
  (637, '31', 'Pagamento de Títulos de Outros Bancos', 'TT'),
  (637, '41', 'TED - Outra Titularidade', 'CC'),
  (637, '45', 'Pix Transferência', 'PIX'),
  (637, '47', 'Pix QR-CODE', 'PIX'),
  (756, '01', 'Crédito em Conta Corrente', 'CC'),
  (756, '03', 'DOC/TED', 'CC'),
  (756, '11', 'Pagamento de Contas e Tributos com Código de Barras', 'TRI'),
  (756, '16', 'Tributo - DARF Normal', 'TRI'),
  (756, '30', 'Liquidação de Títulos do Próprio Banco', 'TT'),
  (756, '31', 'Pagamento de Títulos de Outros Bancos', 'TT'),
  (756, '41', 'TED - Outra Titularidade', 'CC');

INSERT INTO KORVA_FIN.FINALIDADE_DOC_PAGTO (CODIGO_BANCO, FINALIDADE_DOC, DESCRICAO_FINALIDADE_DOC) VALUES
  (41, '3', 'Pagamento de Títulos'), (41, '20', 'Pagamento a Fornecedores'),
  (637, '3', 'Pagamento de Títulos'), (637, '20', 'Pagamento a Fornecedores'),
  (756, '3', 'Pagamento de Títulos'), (756, '20', 'Pagamento a Fornecedores');

INSERT INTO KORVA_FIN.COMP_TIPO_SERVICO_PAGTO (CODIGO_BANCO, COMP_TIPO_SERVICO, DESCRICAO_COMP_TIPO_SERVICO) VALUES
  (41, '01', 'Crédito em Conta'), (637, '01', 'Crédito em Conta'), (756, '01', 'Crédito em Conta');

INSERT INTO KORVA_FIN.FINALIDADE_TED_PAGTO (CODIGO_BANCO, FINALIDADE_TED, DESCRICAO_FINALIDADE_TED) VALUES
  (41, '5', 'Pagamento a Fornecedores'), (637, '5', 'Pagamento a Fornecedores'), (756, '5', 'Pagamento a Fornecedores');
