// The trip of a shipping list at the trip-monitoring SOAP service, against its loopback stand-in: the trip
// assembled from the deliveries, invoices, items and batches, its stored request and reply envelopes, the
// send and the cancellation recorded on the shipping list, the settings that stop a call, and a service
// that never answers.

#include "integrations/core/IntegracaoMonitoramento.h"
#include "platform/db/ResultSet.h"
#include "platform/soap/Envelope.h"
#include "soap_interfaces/HttpRio.h"
#include "soap_interfaces/SoapDeclarations.h"
#include "soap_interfaces/WSIntegracaoRavex.h"
#include "standins/soap/ViagemStandin.h"
#include "tests/standins/kit/KitClient.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace korva;
using integrations::RetornoMonitoramento;
using integrations::TIntegracaoMonitoramento;
using integrations::TServico;
using standins::ViagemStandin;

namespace {

// The same account is given to the service in the fixture's constructor and to the settings row in
// SetUp, so the two must agree for a send to be accepted. ViagemEsperada spells the user out in
// its Login element: a change here needs the same change there.
const QString Usuario = QStringLiteral("frig01");
const QString Senha = QStringLiteral("segredo-1");

// The opening shared by stored requests and stored replies. Tests compare whole envelopes
// character by character, so the spaces between the attributes and the Body without a prefix are
// part of the expectation.
const QString Cabecalho = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"w3.org/2001/XMLSchema\" xmlns:xsi=\"w3.org/2001/XMLSchema-instance\"><Body>");
// Closes, in reverse order, the two elements that Cabecalho leaves open; an expected envelope is
// these two around the operation's element.
const QString Rodape = QStringLiteral("</Body></soap:Envelope>");

// The fields a fixture never fills, as they close every record of their type.
const QString FimNota = QStringLiteral("<DivisaoEmpresarial>1</DivisaoEmpresarial><NumeroOrdem/><QtdCaixas>0</QtdCaixas>"
                                       "<OrdemEspecial>False</OrdemEspecial><NumeroPedido>0</NumeroPedido></NotaFiscal>");
// Ends with the closing tag of Entrega, as FimNota ends with that of NotaFiscal. The template
// therefore puts the marker where the closing tag would stand, and must not close the record
// again.
const QString FimEntrega = QStringLiteral("<QtdCaixas>0</QtdCaixas><TempoEntrega>0</TempoEntrega><IniRecebManha/><FimRecebManha/>"
                                          "<IniRecebTarde/><FimRecebTarde/></Entrega>");
// The text between the seller's e-mail and the items of an invoice. Names, phones and e-mails here
// hold one space while the Id elements are empty; the two forms are different text to the
// comparison, so the difference has to be kept.
const QString OutrosVendedores = QStringLiteral(
    "<NomeSupervisor> </NomeSupervisor><FoneSupervisor> </FoneSupervisor><EmailSupervisor> </EmailSupervisor>"
    "<IdPromotor/><NomePromotor> </NomePromotor><FonePromotor> </FonePromotor><EmailPromotor> </EmailPromotor>"
    "<IdGerente/><NomeGerente> </NomeGerente><FoneGerente> </FoneGerente><EmailGerente> </EmailGerente>");

// Shipping list 700, written by hand from the record tables. Delivery 1 is client 10's own address (no
// delivery place): orders 8001 (loading order 1, delivery 3 May) and 8002 (loading order 2, no delivery
// date: the invoice's exit on 5 May), invoices weighing 600.02 + 400.02 (1000.0 rounded to one place:
// "1000") worth 5.18 + 7.18 (12.4). Delivery 2 is client 20's place 50: order 8003 (loading order 3, 4 May)
// with invoice 4523; its cancelled invoice 4524 stays out. Trip from 4 May (the earliest delivery) to
// 5 May (the latest), worth 12.36 + 1000 = 1012.4; its weight is the weighing's. Lines:
// - 4521/1, product 11: batches 55 and 56 weigh 300 + 280 with tares 10.5 + 9.5: gross 600; made on
//   1 April (the earliest), valid until the earlier validity, %VAL40% (in 39 whole days);
// - 4521/2, product 12 shipped by gross weight 20.02, in boxes (the line's unit), no batch: no dates;
// - 4522/1, product 11 without batches: shipped 400 + (0.05 x 2 + 0.4 + 0.1) x 20 = 412;
// - 4523/1, product 13: batch 57 weighs 250 without a tare: 10 x 0.02 + 0.4 + 0.3 = 0.9, gross 250.9.
// Order 8003 has no sales representative: empty seller fields.
const QString ViagemEsperada = QStringLiteral(
    "<ImportarViagem xmlns=\"%NS%\"><Login xmlns=\"\">frig01</Login><Senha xmlns=\"\"/>"
    "<Viagem xmlns=\"\"><Identificador>700</Identificador>"
    "<EstimativaInicio>2026-05-04 00:00:00</EstimativaInicio><EstimativaFim>2026-05-05 00:00:00</EstimativaFim>"
    "<IdCliente>0</IdCliente><IdEmbarcador>0</IdEmbarcador><IdUnidade>0</IdUnidade><CNPJUnidade>12345678000190</CNPJUnidade>"
    "<IdCooperativa>0</IdCooperativa><IdTransportadora>15</IdTransportadora><CodigoOrigem>4204202</CodigoOrigem>"
    "<Origem> </Origem><CodigoDestino>3</CodigoDestino><Destino>OESTE CATARINENSE</Destino>"
    "<TemperaturaMinima>-18</TemperaturaMinima><TemperaturaMaxima>-12</TemperaturaMaxima><Produto> </Produto>"
    "<Observacoes> </Observacoes><Motorista>JOAO MOTORISTA</Motorista><Placa>ABC1D23</Placa>"
    "<FoneMotorista>49999990000</FoneMotorista><Tipo>RASTREADOR</Tipo><Peso>25340.5</Peso><Valor>1012.4</Valor>"
    "<Cubagem>0</Cubagem><ViagemPrioritaria>0</ViagemPrioritaria><Entregas>"
    // delivery 1
    "<Entrega><Sequencia>2</Sequencia><Codigo>11222333000181</Codigo><Referencia>MERCADO A</Referencia>"
    "<Latitude>-27.1</Latitude><Longitude>-52.6</Longitude>"
    "<EstimativaInicio>2026-05-05 00:00:00</EstimativaInicio><EstimativaFim>2026-05-05 00:00:00</EstimativaFim>"
    "<Peso>1000</Peso><Cubagem>0</Cubagem><Valor>12.4</Valor><Endereco>RUA A 100</Endereco><Bairro>CENTRO</Bairro>"
    "<Cidade>CHAPECO</Cidade><TipoCliente/><NotasFiscais>"
    "<NotaFiscal><Sequencia>1</Sequencia><Numero>4521</Numero><Serie>1</Serie><TipoOperacao>E</TipoOperacao>"
    "<Referencia>MERCADO A</Referencia><EstimativaInicio>2026-05-03 00:00:00</EstimativaInicio>"
    "<EstimativaFim>2026-05-03 00:00:00</EstimativaFim><Peso>600.02</Peso><PesoLiquido>590.02</PesoLiquido>"
    "<Cubagem>0</Cubagem><Valor>5.18</Valor><Observacoes>PEDIDO 8001 ENTREGAR PELA MANHA</Observacoes>"
    "<CodigoVendedor>5</CodigoVendedor><CodigoPromotor> </CodigoPromotor><CodigoSupervisor> </CodigoSupervisor>"
    "<CodigoGerente> </CodigoGerente><IdVendedor/><NomeVendedor>REPRESENTACOES SUL LTDA</NomeVendedor>"
    "<FoneVendedor>4933330000</FoneVendedor><EmailVendedor>vendas@sul.exemplo</EmailVendedor>%OUTROS%<Itens>"
    "<Item><Sequencia>1</Sequencia><Codigo>1011</Codigo><Descricao>COSTELA BOVINA</Descricao><Unidade>QUILOGRAMA</Unidade>"
    "<Quantidade>30</Quantidade><ValorUnitario>0.1</ValorUnitario><PesoUnitario>580</PesoUnitario>"
    "<PesoTotalBruto>600</PesoTotalBruto><PesoTotalLiquido>580</PesoTotalLiquido><PesoLiquidoUnitario>0</PesoLiquidoUnitario>"
    "<CubagemUnitaria>0</CubagemUnitaria><Lote> </Lote><ValidoAte>%VAL40% 00:00:00</ValidoAte>"
    "<FabricadoEm>2026-04-01 00:00:00</FabricadoEm><DiasValidade>39</DiasValidade></Item>"
    "<Item><Sequencia>2</Sequencia><Codigo>1012</Codigo><Descricao>ACEM</Descricao><Unidade>CAIXA</Unidade>"
    "<Quantidade>2</Quantidade><ValorUnitario>1.5</ValorUnitario><PesoUnitario>20</PesoUnitario>"
    "<PesoTotalBruto>20.02</PesoTotalBruto><PesoTotalLiquido>20</PesoTotalLiquido><PesoLiquidoUnitario>0</PesoLiquidoUnitario>"
    "<CubagemUnitaria>0</CubagemUnitaria><Lote> </Lote><ValidoAte/><FabricadoEm/><DiasValidade>0</DiasValidade></Item>"
    "</Itens>%FIMNOTA%"
    "<NotaFiscal><Sequencia>2</Sequencia><Numero>4522</Numero><Serie>1</Serie><TipoOperacao>E</TipoOperacao>"
    "<Referencia>MERCADO A</Referencia><EstimativaInicio>2026-05-05 00:00:00</EstimativaInicio>"
    "<EstimativaFim>2026-05-05 00:00:00</EstimativaFim><Peso>400.02</Peso><PesoLiquido>395</PesoLiquido>"
    "<Cubagem>0</Cubagem><Valor>7.18</Valor><Observacoes> </Observacoes>"
    "<CodigoVendedor>5</CodigoVendedor><CodigoPromotor> </CodigoPromotor><CodigoSupervisor> </CodigoSupervisor>"
    "<CodigoGerente> </CodigoGerente><IdVendedor/><NomeVendedor>REPRESENTACOES SUL LTDA</NomeVendedor>"
    "<FoneVendedor>4933330000</FoneVendedor><EmailVendedor>vendas@sul.exemplo</EmailVendedor>%OUTROS%<Itens>"
    "<Item><Sequencia>1</Sequencia><Codigo>1011</Codigo><Descricao>COSTELA BOVINA</Descricao><Unidade>QUILOGRAMA</Unidade>"
    "<Quantidade>20</Quantidade><ValorUnitario>0.359</ValorUnitario><PesoUnitario>400</PesoUnitario>"
    "<PesoTotalBruto>412</PesoTotalBruto><PesoTotalLiquido>400</PesoTotalLiquido><PesoLiquidoUnitario>0</PesoLiquidoUnitario>"
    "<CubagemUnitaria>0</CubagemUnitaria><Lote> </Lote><ValidoAte/><FabricadoEm/><DiasValidade>0</DiasValidade></Item>"
    "</Itens>%FIMNOTA%"
    "</NotasFiscais>%FIMENTREGA%"
    // delivery 2
    "<Entrega><Sequencia>3</Sequencia><Codigo>LJ-50</Codigo><Referencia>ATACADO B</Referencia>"
    "<Latitude>-26.87654321</Latitude><Longitude>-52.40123456</Longitude>"
    "<EstimativaInicio>2026-05-04 00:00:00</EstimativaInicio><EstimativaFim>2026-05-04 00:00:00</EstimativaFim>"
    "<Peso>250.5</Peso><Cubagem>0</Cubagem><Valor>1000</Valor><Endereco>AV BRASIL 2000</Endereco>"
    "<Bairro>SAO CRISTOVAO</Bairro><Cidade>XANXERE</Cidade><TipoCliente/><NotasFiscais>"
    "<NotaFiscal><Sequencia>3</Sequencia><Numero>4523</Numero><Serie>1</Serie><TipoOperacao>E</TipoOperacao>"
    "<Referencia>ATACADO B</Referencia><EstimativaInicio>2026-05-04 00:00:00</EstimativaInicio>"
    "<EstimativaFim>2026-05-04 00:00:00</EstimativaFim><Peso>250.5</Peso><PesoLiquido>248</PesoLiquido>"
    "<Cubagem>0</Cubagem><Valor>1000</Valor><Observacoes>PEDIDO 8003 </Observacoes>"
    "<CodigoVendedor/><CodigoPromotor> </CodigoPromotor><CodigoSupervisor> </CodigoSupervisor>"
    "<CodigoGerente> </CodigoGerente><IdVendedor/><NomeVendedor/><FoneVendedor/><EmailVendedor/>%OUTROS%<Itens>"
    "<Item><Sequencia>1</Sequencia><Codigo>1013</Codigo><Descricao>PICANHA</Descricao><Unidade>QUILOGRAMA</Unidade>"
    "<Quantidade>10</Quantidade><ValorUnitario>100</ValorUnitario><PesoUnitario>250</PesoUnitario>"
    "<PesoTotalBruto>250.9</PesoTotalBruto><PesoTotalLiquido>250</PesoTotalLiquido><PesoLiquidoUnitario>0</PesoLiquidoUnitario>"
    "<CubagemUnitaria>0</CubagemUnitaria><Lote> </Lote><ValidoAte>%VAL10% 00:00:00</ValidoAte>"
    "<FabricadoEm>2026-04-03 00:00:00</FabricadoEm><DiasValidade>9</DiasValidade></Item>"
    "</Itens>%FIMNOTA%"
    "</NotasFiscais>%FIMENTREGA%"
    "</Entregas><NumeroOrdemCarregamento/><QtdCaixas>0</QtdCaixas><PossuiOrdemEspecial>False</PossuiOrdemEspecial>"
    "<InicioCarregamento/><FimCarregamento/><InicioPreFrio/></Viagem></ImportarViagem>");

// Where two long texts part, with some of each from there (for failure messages).
std::string diferenca(const QString &a, const QString &b)
{
    // Walks to the first character that differs, or to the end of the shorter text when one is the
    // beginning of the other; the shorter one then shows an empty extract. For "abc" and "abd" the
    // result is position 2 with "c" against "d".
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // The two extracts go in through one call of arg, which fills both places in a single pass.
    // Filled one after the other, a percent sign followed by a digit inside the first extract
    // would be taken for a place to fill.
    return QStringLiteral("at %1:\n  got      %2\n  expected %3").arg(i).arg(a.mid(i, 160), b.mid(i, 160)).toStdString();
}

// A date counted from today, in the form the envelope uses. The expected validities need the same
// starting point as lote(), which stores the validity as today plus a number of days: batch 55
// gets 40 days there and dia(40) here.
QString dia(int deHoje)
{
    return QDate::currentDate().addDays(deHoje).toString(QStringLiteral("yyyy-MM-dd"));
}

// Fills the markers of the template on a copy, as the template is constant. None of the inserted
// fragments contains a marker, so the order of the replacements does not matter. In the stored
// copy the namespace is the configured service address, which is why callers pass servico.url()
// and not the namespace seen on the wire.
QString envelopeEsperado(const QString &ns)
{
    QString corpo = ViagemEsperada;
    corpo.replace(QStringLiteral("%OUTROS%"), OutrosVendedores)
        .replace(QStringLiteral("%FIMNOTA%"), FimNota)
        .replace(QStringLiteral("%FIMENTREGA%"), FimEntrega)
        .replace(QStringLiteral("%VAL40%"), dia(40))
        .replace(QStringLiteral("%VAL10%"), dia(10))
        .replace(QStringLiteral("%NS%"), ns);
    return Cabecalho + corpo + Rodape;
}

// The stored form of a reply: two nested elements of the same name, the outer one in the service's
// namespace and the inner one back in none. A null `identificador` stands for a reply without one
// and gives the empty element in its short form; an empty text that is not null would give an
// opening and a closing tag, which compares as different.
QString respostaEsperada(const QString &operacao, const QString &ns, const QString &id, const QString &mensagem,
    const QString &identificador)
{
    // For ImportarViagem both nested elements are called ImportarViagemResponse. The name fills
    // four places of the pattern at once, and a message is inserted as it is, even if it holds a
    // percent sign.
    const QString resposta = operacao + QStringLiteral("Response");
    return Cabecalho + QStringLiteral("<%1 xmlns=\"%2\"><%1 xmlns=\"\"><Id>%3</Id><Mensagem>%4</Mensagem>%5</%1></%1>")
                           .arg(resposta, ns, id, mensagem,
                               identificador.isNull() ? QStringLiteral("<Identificador/>")
                                                      : QStringLiteral("<Identificador>%1</Identificador>").arg(identificador))
        + Rodape;
}

// Gives each test the same seeded company, shipping list and running service. GoogleTest builds a
// new fixture object for every test, so the service starts without trips and the first one
// accepted is number 1001, a value many tests rely on. The helpers below only insert or read rows;
// the code under test is driven by the tests themselves.
class MonitoramentoViagensTest : public test::BancoNotaEntradaTest
{
protected:
    // Only hands the account to the service. Listening waits for SetUp, because a fatal assertion
    // cannot be used in a constructor.
    MonitoramentoViagensTest()
        : servico(Usuario, Senha)
    {}

    // The order matters: the base class prepares the database before the first insert, and the
    // service listens before the settings row is written, since that row stores its address with
    // the port. A fatal failure here makes GoogleTest skip the test's body. The rows below are the
    // input of ViagemEsperada, so changing a value here changes the golden text too.
    void SetUp() override
    {
        // The trip records are built from these declarations by name, so they are registered
        // before a test creates one. This runs once per test in the same process, so registering
        // again has to be harmless.
        soap_interfaces::registerSoapDeclarations();
        BancoNotaEntradaTest::SetUp();
        ASSERT_TRUE(servico.listen());
        // Origin of the trip: company 61 has the postal code 89800000, which leads to city 5,
        // whose municipality code 4204202 is the CodigoOrigem expected in the envelope.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (5, 'CHAPECO', 'SC', 4204202)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('89800000', 5)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, CEP) VALUES (61, 'FRIGORIFICO EXEMPLO', '12345678000190', '89800000')"));
        // The settings that let a call through: monitoring switched on and layout 'R'. The row
        // also supplies the trip's Tipo and its temperature range of -18 to -12, and the code '99'
        // that a cancellation sends as its anomaly.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO, WEB_SERVICE_URL, "
                            "WEB_SERVICE_USUARIO, WEB_SERVICE_SENHA, CODIGO_CANCELAMENTO, TIPO_MONITORAMENTO, TEMPERATURA_MINIMA, TEMPERATURA_MAXIMA) "
                            "VALUES (61, 1, 'R', :U, :L, :S, '99', 'RASTREADOR', -18, -12)"),
             db::Params{}.set(QStringLiteral("U"), servico.url()).set(QStringLiteral("L"), Usuario).set(QStringLiteral("S"), Senha));
        // The shipping list's sales region becomes the trip's destination: code 3 as CodigoDestino
        // and its name as Destino.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (3, 'OESTE CATARINENSE')"));
        // The driver's phone is reached in two steps: shipping list 700 names employee 40, and
        // employee 40 names entity 400, which holds the phone. The name is the same in both rows,
        // so the golden text does not show which of the two it was read from.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, FONE) VALUES (400, 'JOAO MOTORISTA', '49999990000')"));
        exec(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (40, 'JOAO MOTORISTA', 400)"));
        // This weight differs on purpose of the test from the sum of the invoices, 600.02 + 400.02
        // + 250.5 = 1250.54, so the golden text tells the weighing apart from a sum.
        exec(QStringLiteral("INSERT INTO KORVA_PEC.PESAGEM (ID_PESAGEM, PESO_BRUTO) VALUES (9, 25340.5)"));
        // The list starts with status 'P', and the tests of refused, stopped and failed calls
        // check that it still has that status afterwards.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_REGIAO_VENDA, CODIGO_MOTORISTA, ID_PESAGEM, "
                            "PLACA_VEICULO, SEQUENCIAL_TRANSPORTADORA, POSSUI_ROMANEIO_TRANSBORDO, STATUS_MONITORAMENTO) "
                            "VALUES (700, 61, 3, 40, 9, 'ABC1D23', 15, 0, 'P')"));
        // Client 10 receives at its own address, so its coordinates come from this row and its tax
        // number becomes the delivery's Codigo.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, LATITUDE, LONGITUDE) "
                            "VALUES (10, 'MERCADO A', '11222333000181', 'RUA A', '100', 'CENTRO', 'CHAPECO', -27.1, -52.6)"));
        // Client 20's head office has another street, another city and no coordinates. Its
        // delivery has to show the data of place 50 instead, so any field taken from this row
        // would differ from the golden text.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE) "
                            "VALUES (20, 'ATACADO B', '44555666000181', 'RUA SEDE', '1', 'CENTRO', 'CHAPECO')"));
        // The place's own code, LJ-50, becomes the delivery's Codigo. The eight decimals of the
        // coordinates have to come out in full: the envelope expects -26.87654321 without
        // rounding.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, CODIGO_LOCAL, ENDERECO, NUMERO, BAIRRO, "
                            "CIDADE, LATITUDE, LONGITUDE) VALUES (50, 20, 'LJ-50', 'AV BRASIL', '2000', 'SAO CRISTOVAO', 'XANXERE', -26.87654321, -52.40123456)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, FONE, E_MAIL) "
                            "VALUES (5, 'REPRESENTACOES SUL LTDA', '4933330000', 'vendas@sul.exemplo')"));
        // The envelope carries the description, not the code. A line without a unit takes its
        // product's, KG, and shows QUILOGRAMA; the line with CX shows CAIXA although its product
        // is also kept in KG.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('KG', 'QUILOGRAMA')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'CAIXA')"));
        // The package that produto() gives to every product. Its 0.4 is counted once per unit when
        // an item has no batch, and once per batch when the batch records no total tare.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.EMBALAGEM (ID_EMBALAGEM, DESCRICAO, PESO) VALUES (7, 'CAIXA PAPELAO', 0.4)"));
        // Product 11 carries 0.05 x 2 + 0.4 + 0.1 = 0.6 of packaging and tare per unit; with the
        // 20 units of order 8002 that is 12 on top of the 400 shipped.
        produto(11, "1011", "COSTELA BOVINA", 0.05, 2, 0, 0.1);
        produto(12, "1012", "ACEM", 0, 0, 0, 0);
        produto(13, "1013", "PICANHA", 0.02, 0, 0.3, 0);

        // The two orders of client 10 share no delivery place and become one delivery. It takes
        // the higher loading order, 2, as its Sequencia, and the later of 3 and 5 May as its date.
        // That is why the trip starts on 4 May, the date of the other delivery, and not on 3 May.
        pedido(8001, 700, 10, QVariant(), 1, 5, QDate(2026, 5, 3));
        pedido(8002, 700, 10, QVariant(), 2, 5, QDate());
        pedido(8003, 700, 20, 50, 3, QVariant(), QDate(2026, 5, 4));
        // The invoice leaves on 2 May but its order is due on 3 May, and the envelope shows the
        // 3rd: the order's delivery date wins over the exit date. The two remarks are joined by a
        // space, which also stays when one or both are null: "PEDIDO 8003 " for invoice 4523 and a
        // single space for 4522.
        nota(1, 4521, 8001, 700, "I", QDate(2026, 5, 2), 600.02, 590.02, 5.18, "PEDIDO 8001", "ENTREGAR PELA MANHA");
        nota(2, 4522, 8002, 700, "I", QDate(2026, 5, 5), 400.02, 395, 7.18, QVariant(), QVariant());
        nota(3, 4523, 8003, 700, "I", QDate(2026, 5, 4), 250.5, 248, 1000, "PEDIDO 8003", QVariant());
        // A cancelled invoice on an order that is otherwise sent. Its weights and value of 999,
        // and the line inserted for it below, would upset the totals of delivery 2 if it were let
        // in.
        nota(4, 4524, 8003, 700, "C", QDate(2026, 5, 4), 999, 999, 999, QVariant(), QVariant());
        // An invoice line names no order item. What ties the two together is the invoice's order
        // and the product, so the order items below need the same pairs: invoice 1 belongs to
        // order 8001, and its products 11 and 12 match items 1 and 2.
        linha(1, 1, 11, QVariant(), 30, 0.1, 580);
        linha(2, 1, 12, QStringLiteral("CX"), 2, 1.5, 20);
        linha(3, 2, 11, QVariant(), 20, 0.359, 400);
        linha(4, 3, 13, QVariant(), 10, 100, 250);
        linha(5, 4, 13, QVariant(), 99, 1, 999);
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, MODO_EMBARQUE) VALUES (1, 8001, 11, 'P')"));
        // Mode 'B' takes the recorded gross weight: the envelope shows 20.02 for the line. The 19
        // is a weight that must not appear anywhere, as the net 20 comes from the invoice line.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, MODO_EMBARQUE, QUANTIDADE_PESO_BRUTO, "
                            "QUANTIDADE_PESO) VALUES (2, 8001, 12, 'B', 20.02, 19)"));
        // The item without batches, from which the shipped weight has to be worked out: 400 plus
        // 20 units of 0.6 gives 412. GrossWeightOfALine varies this same item.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, MODO_EMBARQUE, QUANTIDADE_PESO, "
                            "QUANTIDADE_FATURAR) VALUES (3, 8002, 11, 'P', 400, 20)"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, MODO_EMBARQUE) VALUES (4, 8003, 13, 'P')"));
        // Two batches for one line, with differing dates and tares. The line shows the first
        // production date and the first validity, both from batch 55 here, and the sum of the
        // tares, 10.5 + 9.5 = 20.
        lote(55, 11, QDate(2026, 4, 1), 40, 10.5, QVariant());
        lote(56, 11, QDate(2026, 4, 2), 41, 9.5, QVariant());
        // No total tare, so the tare has to be worked out from the batch's quantity of 10 and the
        // packaging of the product.
        lote(57, 13, QDate(2026, 4, 3), 10, QVariant(), 10);
        // The boxes tie order items to batches. Those of item 1 weigh 300 + 280 = 580, the net
        // weight of its invoice line; with the tares of 20 the gross weight is 600.
        caixa(1, 1, 11, 300, 55);
        caixa(2, 1, 11, 280, 56);
        caixa(3, 4, 13, 250, 57);
    }

    // Inserts a product sold in KG and packed in package 7. `individual` counts per package when
    // there is no batch (times `qtdEmbalagem`) and per unit of the batch when there is one;
    // `coletiva` enters only the batch calculation and `tara` only the one without batches.
    void produto(int seq, const char *codigo, const char *descricao, double individual, double qtdEmbalagem, double coletiva, double tara)
    {
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, EMBALAGEM_INDIVIDUAL, "
                            "QUANTIDADE_EMBALAGEM, EMBALAGEM_COLETIVA, ID_EMBALAGEM, TARA_PRODUCAO) VALUES (:S, :C, :D, 'KG', :I, :Q, :CO, 7, :T)"),
             db::Params{}
                 .set(QStringLiteral("S"), seq)
                 .set(QStringLiteral("C"), QString::fromLatin1(codigo))
                 .set(QStringLiteral("D"), QString::fromLatin1(descricao))
                 .set(QStringLiteral("I"), individual)
                 .set(QStringLiteral("Q"), qtdEmbalagem)
                 .set(QStringLiteral("CO"), coletiva)
                 .set(QStringLiteral("T"), tara));
    }

    // A null `local` means the client's own address, and a null `representante` leaves the seller
    // fields empty in the envelope. An invalid `entrega` is stored as NULL, which makes the trip
    // fall back on the invoice's exit date. The nullable values are bound with an explicit type,
    // since an empty QVariant has none of its own.
    void pedido(int seq, int romaneio, int cliente, const QVariant &local, int ordem, const QVariant &representante, const QDate &entrega)
    {
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, SEQUENCIAL_LOCAL_ENTREGA, "
                            "ORDEM_CARREGAMENTO, CODIGO_REPRESENTANTE, DATA_ENTREGA) VALUES (:S, 61, :C, :R, :L, :O, :RP, :E)"),
             db::Params{}
                 .set(QStringLiteral("S"), seq)
                 .set(QStringLiteral("C"), cliente)
                 .set(QStringLiteral("R"), romaneio)
                 .set(QStringLiteral("L"), local, db::ParamType::Integer)
                 .set(QStringLiteral("O"), ordem)
                 .set(QStringLiteral("RP"), representante, db::ParamType::Integer)
                 .set(QStringLiteral("E"), entrega.isValid() ? QVariant(QDateTime(entrega, QTime(0, 0))) : QVariant(), db::ParamType::DateTime));
    }

    // `seq` is the key that linha() refers to and `numero` the invoice number seen in the
    // envelope; the two are easy to mix up. The tests use situation "I" for invoices that travel
    // and "C" for the cancelled one. Company 61 and series 1 are the same for all of them.
    void nota(int seq, int numero, int pedido, int romaneio, const char *situacao, const QDate &saida, double peso, double liquido, double valor,
        const QVariant &corpo, const QVariant &adicionais)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, "
                            "SITUACAO, DATA_SAIDA, PESO_BRUTO, PESO_LIQUIDO, VALOR_TOTAL, OBSERVACOES_CORPO, OBSERVACOES_ADICIONAIS) "
                            "VALUES (:S, 61, :N, '1', :P, :R, :SI, :D, :PB, :PL, :V, :OC, :OA)"),
             db::Params{}
                 .set(QStringLiteral("S"), seq)
                 .set(QStringLiteral("N"), numero)
                 .set(QStringLiteral("P"), pedido)
                 .set(QStringLiteral("R"), romaneio)
                 .set(QStringLiteral("SI"), QString::fromLatin1(situacao))
                 .set(QStringLiteral("D"), QDateTime(saida, QTime(0, 0)), db::ParamType::DateTime)
                 .set(QStringLiteral("PB"), peso)
                 .set(QStringLiteral("PL"), liquido)
                 .set(QStringLiteral("V"), valor)
                 .set(QStringLiteral("OC"), corpo, db::ParamType::String)
                 .set(QStringLiteral("OA"), adicionais, db::ParamType::String));
    }

    // `nota` is the invoice's key, not its number. A null `unidade` makes the line use the unit of
    // its product. `peso` is the weight of the whole line: it is what the envelope shows as
    // PesoTotalLiquido, and also as PesoUnitario.
    void linha(int id, int nota, int produto, const QVariant &unidade, double quantidade, double unitario, double peso)
    {
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, "
                            "CODIGO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, PESO) VALUES (:I, :N, :P, :U, :Q, :V, :PE)"),
             db::Params{}
                 .set(QStringLiteral("I"), id)
                 .set(QStringLiteral("N"), nota)
                 .set(QStringLiteral("P"), produto)
                 .set(QStringLiteral("U"), unidade, db::ParamType::String)
                 .set(QStringLiteral("Q"), quantidade)
                 .set(QStringLiteral("V"), unitario)
                 .set(QStringLiteral("PE"), peso));
    }

    // A batch made on `producao`, valid for `validadeDias` days from today.
    void lote(int id, int produto, const QDate &producao, int validadeDias, const QVariant &tara, const QVariant &quantidade)
    {
        // The production date is absolute, but the validity has to move with the calendar because
        // the envelope counts the days left from now. A validity stored as midnight 40 days ahead
        // is, at noon, 39 and a half days away, which gives the 39 expected in DiasValidade.
        exec(QStringLiteral("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, DATA_PRODUCAO, DATA_VALIDADE, "
                            "TARA_TOTAL, QUANTIDADE) VALUES (:I, 1, :P, :DP, :DV, :T, :Q)"),
             db::Params{}
                 .set(QStringLiteral("I"), id)
                 .set(QStringLiteral("P"), produto)
                 .set(QStringLiteral("DP"), QDateTime(producao, QTime(0, 0)), db::ParamType::DateTime)
                 .set(QStringLiteral("DV"), QDateTime(QDate::currentDate().addDays(validadeDias), QTime(0, 0)), db::ParamType::DateTime)
                 .set(QStringLiteral("T"), tara, db::ParamType::Float)
                 .set(QStringLiteral("Q"), quantidade, db::ParamType::Float));
    }

    // One weighed box of an order item. `item` is the order item's key, not the invoice line's,
    // and `lote` is the batch whose dates and tare the item inherits. Several boxes on one item
    // add up.
    void caixa(int id, int item, int produto, double peso, int lote)
    {
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, PESO, ID_LOTE) "
                            "VALUES (:I, :IT, :P, :PE, :L)"),
             db::Params{}
                 .set(QStringLiteral("I"), id)
                 .set(QStringLiteral("IT"), item)
                 .set(QStringLiteral("P"), produto)
                 .set(QStringLiteral("PE"), peso)
                 .set(QStringLiteral("L"), lote));
    }

    QVariant valor(const QString &sql) { return conn().scalar(sql); }
    // Reads one column of a shipping list, 700 unless told otherwise.
    QVariant romaneio(const char *coluna, int seq = 700)
    {
        // A column name cannot be a bound parameter, so it is put into the text of the statement.
        // The callers pass literals.
        return valor(QStringLiteral("SELECT %1 FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = %2").arg(QString::fromLatin1(coluna)).arg(seq));
    }

    // Lives as long as the fixture, so its address stays valid for the whole test, and the calls
    // and trips it has taken can be inspected after the module returns.
    ViagemStandin servico;
};

// The seeded shipping list goes out whole: the stored request is the golden envelope (the service's user,
// never its password), the service accepts it with trip 1001 and the shipping list records "A", the
// protocol, the connected user, the server's time and both envelopes.
TEST_F(MonitoramentoViagensTest, AcceptedSendStoresTheGoldenEnvelopeAndTheProtocol)
{
    TIntegracaoMonitoramento m(conn());
    // Taken from the database server and before the send, because the recorded time is the
    // server's too. The clock of the machine running the test could be ahead of it and make the
    // later comparison fail.
    const QDateTime antes = conn().serverDateTime();
    // The arguments are whether to record the outcome, the shipping list and the company.
    const RetornoMonitoramento r = m.EnviarViagemMonitoramento(true, 700, 61);
    // The message is the reply's Id and text joined by " - ", and the status is the Id itself, so
    // an accepted send returns the trip number.
    EXPECT_EQ(r.mensagem, QStringLiteral("1001 - Viagem importada com sucesso.")) << r.mensagem.toStdString();
    EXPECT_EQ(r.status, 1001);
    // Compared inside EXPECT_TRUE so that a failure prints only the place where the texts part,
    // not two envelopes of several thousand characters.
    EXPECT_TRUE(r.xmlEnvio == envelopeEsperado(servico.url())) << diferenca(r.xmlEnvio, envelopeEsperado(servico.url()));
    EXPECT_FALSE(r.xmlEnvio.contains(Senha));
    EXPECT_EQ(r.xmlRetorno, respostaEsperada(QStringLiteral("ImportarViagem"), servico.url(), QStringLiteral("1001"),
                                QStringLiteral("Viagem importada com sucesso."), QStringLiteral("700")));

    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO").toString(), QStringLiteral("A"));
    EXPECT_EQ(romaneio("PROTOCOLO_ENVIO_MONI").toInt(), 1001);
    // Both sides are trimmed, so padding that the column or the connection adds around the user
    // name does not count.
    EXPECT_EQ(romaneio("USUARIO_ENVIO_MONITORAMENTO").toString().trimmed(), conn().user().trimmed());
    EXPECT_GE(romaneio("DATA_ENVIO_MONITORAMENTO").toDateTime(), antes);
    EXPECT_EQ(romaneio("XML_ENVIO_MONITORAMENTO").toString(), r.xmlEnvio);
    EXPECT_EQ(romaneio("XML_RETORNO_MONITORAMENTO").toString(), r.xmlRetorno);

    // What went over the wire: the configured account, the operation's SOAPAction, the trip the service
    // keeps under its identifier.
    ASSERT_EQ(servico.calls().size(), 1);
    // The service keeps what it received, so this checks the real request. Unlike the stored copy,
    // it does carry the password.
    const standins::ViagemCall call = servico.calls().at(0);
    EXPECT_EQ(call.login, Usuario);
    EXPECT_EQ(call.senha, Senha);
    // The action is quoted and keeps the host of the service's contract, whatever address the
    // request is posted to. The stored envelope differs here: its namespace is the configured
    // address.
    EXPECT_EQ(call.soapAction, QByteArrayLiteral("\"http://localhost/sivirafull/Service.asmx/ImportarViagem\""));
    EXPECT_EQ(servico.viagens().value(QStringLiteral("700")), 1001);
    ASSERT_TRUE(call.viagem);
    EXPECT_EQ(call.viagem->lista(QStringLiteral("Entregas")).size(), 2u);
}

// A refusal (Id 0) keeps the shipping list to be sent, with the attempt's envelopes and no protocol, date or
// user; the message carries the service's reason.
TEST_F(MonitoramentoViagensTest, RefusedSendKeepsTheShippingListPendingWithItsEnvelopes)
{
    // Gives the row an earlier protocol and user first. Without them the null checks below would
    // also pass if the refused send left these columns alone; with them they show that it clears
    // them.
    exec(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET PROTOCOLO_ENVIO_MONI = 77, USUARIO_ENVIO_MONITORAMENTO = 'ANTIGO', DATA_ENVIO_MONITORAMENTO = "
                        "DATA WHERE SEQUENCIAL_ROMANEIO = 700"));
    servico.setRefusal(QStringLiteral("Placa não cadastrada."));
    TIntegracaoMonitoramento m(conn());
    const RetornoMonitoramento r = m.EnviarViagemMonitoramento(true, 700, 61);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mensagem, QStringLiteral("0 - Placa não cadastrada."));
    EXPECT_TRUE(r.xmlEnvio == envelopeEsperado(servico.url())) << diferenca(r.xmlEnvio, envelopeEsperado(servico.url()));
    // The null last argument is the reply without an identifier: a refusal names no trip.
    EXPECT_EQ(r.xmlRetorno, respostaEsperada(QStringLiteral("ImportarViagem"), servico.url(), QStringLiteral("0"),
                                QStringLiteral("Placa não cadastrada."), QString()));
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO").toString(), QStringLiteral("P"));
    EXPECT_TRUE(romaneio("PROTOCOLO_ENVIO_MONI").isNull());
    EXPECT_TRUE(romaneio("USUARIO_ENVIO_MONITORAMENTO").isNull());
    EXPECT_TRUE(romaneio("DATA_ENVIO_MONITORAMENTO").isNull());
    EXPECT_EQ(romaneio("XML_ENVIO_MONITORAMENTO").toString(), r.xmlEnvio);
    EXPECT_EQ(romaneio("XML_RETORNO_MONITORAMENTO").toString(), r.xmlRetorno);
}

// Without the record flag the outcome is returned and nothing is written. The send leaves the process's
// number format as it found it.
TEST_F(MonitoramentoViagensTest, SendWithoutRecordingLeavesTheRowAlone)
{
    // A default-constructed QLocale takes the current default, so this keeps the format to restore
    // at the end of the test.
    const QLocale antes;
    // The test needs a known starting format with a decimal point. If the send switched the
    // process to a format with a decimal comma and left it there, the check after it would see the
    // comma.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TIntegracaoMonitoramento m(conn());
    const RetornoMonitoramento r = m.EnviarViagemMonitoramento(false, 700, 61);
    // A non-fatal check, so that the line restoring the locale is reached even when it fails.
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
    QLocale::setDefault(antes);
    // The service did accept the trip; only the shipping list knows nothing of it, and keeps
    // status 'P' without envelopes.
    EXPECT_EQ(r.status, 1001);
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO").toString(), QStringLiteral("P"));
    EXPECT_TRUE(romaneio("XML_ENVIO_MONITORAMENTO").isNull());
}

// The cancellation names the service's trip, the shipping list, an empty tax number and the company's
// cancellation code; accepted, the shipping list is "C" with the user and the time. A second cancellation of
// the same trip is refused and writes nothing.
TEST_F(MonitoramentoViagensTest, CancellationIsRecordedOnlyWhenAccepted)
{
    TIntegracaoMonitoramento m(conn());
    // The service can cancel only a trip it holds, so one is sent first. The assertion is fatal
    // because the rest makes no sense without trip 1001.
    ASSERT_EQ(m.EnviarViagemMonitoramento(true, 700, 61).status, 1001);
    // The arguments are the service's trip number, the shipping list as text, the tax number,
    // whether to record, and the company. The null tax number travels as an empty element, as the
    // request's body shows further down.
    const RetornoMonitoramento c = m.CancelarViagemMonitoramento(1001, QStringLiteral("700"), QString(), true, 61);
    EXPECT_EQ(c.mensagem, QStringLiteral("1001 - Viagem cancelada."));
    EXPECT_EQ(c.status, 1001);
    // A cancellation returns only the reply's envelope. The request is checked through the call
    // the service kept.
    EXPECT_TRUE(c.xmlEnvio.isEmpty());
    EXPECT_EQ(c.xmlRetorno, respostaEsperada(QStringLiteral("CancelarViagem"), servico.url(), QStringLiteral("1001"),
                                QStringLiteral("Viagem cancelada."), QStringLiteral("700")));
    const standins::ViagemCall call = servico.calls().last();
    EXPECT_EQ(call.operation, QStringLiteral("CancelarViagem"));
    EXPECT_EQ(call.idViagem, 1001);
    EXPECT_EQ(call.identificador, QStringLiteral("700"));
    EXPECT_EQ(call.cnpj, QString());
    // The code comes from the company's settings row and not from an argument, so changing it in
    // SetUp changes this expectation.
    EXPECT_EQ(call.anomalia, QStringLiteral("99"));
    EXPECT_TRUE(call.body.contains("<ns1:IdViagem>1001</ns1:IdViagem>"));
    EXPECT_TRUE(call.body.contains("<ns1:Cnpj/>"));
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO").toString(), QStringLiteral("C"));
    EXPECT_EQ(romaneio("USUARIO_CANCELAMENTO_MONI").toString().trimmed(), conn().user().trimmed());
    EXPECT_FALSE(romaneio("DATA_CANCELAMENTO_MONI").isNull());

    // Puts the row back as it was after the send. If the refused cancellation wrote anything, the
    // status or the date would now show it.
    exec(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'A', DATA_CANCELAMENTO_MONI = NULL, "
                        "USUARIO_CANCELAMENTO_MONI = NULL WHERE SEQUENCIAL_ROMANEIO = 700"));
    const RetornoMonitoramento again = m.CancelarViagemMonitoramento(1001, QStringLiteral("700"), QString(), true, 61);
    // The first cancellation removed the trip from the service, so it answers Id 0 with its
    // reason, and the status is that 0. This differs from the -1 of a call that got no reply at
    // all.
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.mensagem, QStringLiteral("0 - Viagem 1001 não encontrada."));
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO").toString(), QStringLiteral("A"));
    EXPECT_TRUE(romaneio("DATA_CANCELAMENTO_MONI").isNull());
}

// Settings that stop a call before the service is reached: another layout (the case counts), the
// monitoring switched off, or a missing address, user or password (tested in this order).
TEST_F(MonitoramentoViagensTest, SettingsThatStopTheCall)
{
    // Each case is a piece of an UPDATE and the message it should give. An empty message means the
    // call stops silently, as a setting that switches the integration off is no error. Where two
    // settings are null the message names the one tested first: address and user both null give
    // the address message.
    const struct
    {
        const char *update;
        const char *mensagem;
    } casos[] = {
        {"LAYOUT_INTEGRACAO = 'r'", ""},
        {"LAYOUT_INTEGRACAO = 'X'", ""},
        {"LAYOUT_INTEGRACAO = NULL", ""},
        {"UTILIZA_MONITORAMENTO_VIAGEM = 0", ""},
        {"WEB_SERVICE_URL = NULL, WEB_SERVICE_USUARIO = NULL", "URL do webservice não está parametrizado!"},
        {"WEB_SERVICE_USUARIO = NULL, WEB_SERVICE_SENHA = NULL", "O Usuário do webservice não está parametrizado!"},
        {"WEB_SERVICE_SENHA = NULL", "A Senha do webservice não está parametrizado!"},
    };
    // One object serves all cases although the settings change between them, so the cases pass
    // only if the settings are read again at each call.
    TIntegracaoMonitoramento m(conn());
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.update);
        // Restores a complete, working row before each case. Otherwise the null left by one case
        // would decide the next one.
        exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'R', WEB_SERVICE_URL = :U, "
                            "WEB_SERVICE_USUARIO = :L, WEB_SERVICE_SENHA = :S WHERE CODIGO_EMPRESA = 61"),
             db::Params{}.set(QStringLiteral("U"), servico.url()).set(QStringLiteral("L"), Usuario).set(QStringLiteral("S"), Senha));
        exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET %1 WHERE CODIGO_EMPRESA = 61").arg(QString::fromUtf8(caso.update)));
        // Recording is asked for in both calls, so the unchanged status checked after the loop
        // means that a stopped call writes nothing, not merely that it was told not to.
        const RetornoMonitoramento envio = m.EnviarViagemMonitoramento(true, 700, 61);
        const RetornoMonitoramento cancelamento = m.CancelarViagemMonitoramento(5, QStringLiteral("700"), QString(), true, 61);
        EXPECT_EQ(envio.status, -1);
        // The messages hold accented letters, so the literals are read as UTF-8.
        EXPECT_EQ(envio.mensagem, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(cancelamento.status, -1);
        EXPECT_EQ(cancelamento.mensagem, QString::fromUtf8(caso.mensagem));
    }
    // Checked once after the loop: none of the sends and cancellations of any case may have
    // reached the service.
    EXPECT_TRUE(servico.calls().isEmpty());
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO").toString(), QStringLiteral("P"));
}

// A service that never answers: the call ends at its time-out with a Portuguese message, status -1 and the
// row untouched; a SOAP fault likewise.
TEST_F(MonitoramentoViagensTest, TimeoutAndFaultLeaveTheRowUnchanged)
{
    servico.setMode(ViagemStandin::Mode::Hang);
    // The second argument is the time-out in milliseconds. It is short because the test waits for
    // it twice, and the expected message quotes the 400.
    TIntegracaoMonitoramento m(conn(), 400);
    const RetornoMonitoramento r = m.EnviarViagemMonitoramento(true, 700, 61);
    EXPECT_EQ(r.status, -1);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Falha no envio do XML. Erro: "))) << r.mensagem.toStdString();
    // The port is taken from the service's address, as it is not known beforehand. Standard
    // strings are compared so that a failure prints readable text.
    EXPECT_EQ(r.mensagem.toStdString(), QStringLiteral("Falha no envio do XML. Erro: O serviço em 127.0.0.1:%1 não respondeu em 400 milissegundos.").arg(QUrl(servico.url()).port()).toStdString());
    // The cancellation runs into the same time-out and gives the same text, including its opening
    // about the sending of the XML.
    const RetornoMonitoramento c = m.CancelarViagemMonitoramento(1001, QStringLiteral("700"), QString(), true, 61);
    EXPECT_EQ(c.status, -1);
    EXPECT_EQ(c.mensagem, r.mensagem);

    // From here the service answers again, with a fault. The fault's text has to appear inside the
    // message, so the user sees the service's reason.
    servico.setFault(QStringLiteral("Serviço em manutenção"));
    const RetornoMonitoramento f = m.EnviarViagemMonitoramento(true, 700, 61);
    EXPECT_EQ(f.status, -1);
    EXPECT_TRUE(f.mensagem.contains(QStringLiteral("Serviço em manutenção"))) << f.mensagem.toStdString();
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO").toString(), QStringLiteral("P"));
    // The failed sends asked for recording, yet no envelope is kept. A refusal does keep its
    // envelopes; a call without a reply does not.
    EXPECT_TRUE(romaneio("XML_ENVIO_MONITORAMENTO").isNull());
}

// The service's account never travels in the clear to another machine: a plain http address that is not
// this machine is refused before anything is sent.
TEST_F(MonitoramentoViagensTest, CredentialsOnlyOverHttpsOrToThisMachine)
{
    // The address belongs to a block reserved for documentation, so no real machine is behind it.
    exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET WEB_SERVICE_URL = 'http://192.0.2.10/sivirafull/Service.asmx' WHERE CODIGO_EMPRESA = 61"));
    // If the request were attempted after all, it would end within this time-out with a different
    // message, and the exact comparison below would fail instead of the test hanging.
    TIntegracaoMonitoramento m(conn(), 2000);
    const RetornoMonitoramento r = m.EnviarViagemMonitoramento(true, 700, 61);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.mensagem.toStdString(),
        "Falha no envio do XML. Erro: As chamadas de SiviraFullWebServiceSoap levam credenciais e não podem ir sem "
        "criptografia para 192.0.2.10: use um endereço https.");
    EXPECT_TRUE(r.xmlRetorno.isEmpty());
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO").toString(), QStringLiteral("P"));
    EXPECT_TRUE(romaneio("XML_ENVIO_MONITORAMENTO").isNull());
}

// A shipping list that does not exist is not sent: the service would get an empty trip.
TEST_F(MonitoramentoViagensTest, UnknownShippingListIsNotSent)
{
    TIntegracaoMonitoramento m(conn());
    // Company 61 and its settings are in order, so the shipping list is the only reason to stop.
    // The message tells the user that nothing was sent, and the service's list of calls confirms
    // it.
    const RetornoMonitoramento r = m.EnviarViagemMonitoramento(true, 999, 61);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.mensagem, QStringLiteral("Romaneio 999 não encontrado: a viagem não foi enviada."));
    EXPECT_TRUE(servico.calls().isEmpty());
}

// Transshipment: a master list contributes only through the loads that name it; its own orders stay out.
// Two orders of one client to two delivery places make two deliveries, never sharing an invoice with the
// client's own address.
TEST_F(MonitoramentoViagensTest, TransshipmentLoadsAndDeliveryPlaces)
{
    // List 710 is the master. Lists 711 and 712 both name it, but only 711 is flagged as a
    // transshipment load, so 712 tests the flag and not just the link to the master.
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, POSSUI_ROMANEIO_TRANSBORDO) VALUES (710, 61, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO_MESTRE, TRANSBORDO_CARGA) VALUES (711, 61, 710, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO_MESTRE, TRANSBORDO_CARGA) VALUES (712, 61, 710, 0)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, CODIGO_LOCAL) VALUES (51, 20, 'LJ-51')"));
    pedido(9001, 710, 10, QVariant(), 1, QVariant(), QDate(2026, 5, 1)); // the master's own order: out
    pedido(9002, 711, 20, 50, 2, QVariant(), QDate(2026, 5, 2));
    pedido(9003, 711, 20, 51, 3, QVariant(), QDate(2026, 5, 3));
    // Same client as the two orders before it but without a delivery place, so it has to become a
    // third delivery under the client's tax number.
    pedido(9004, 711, 20, QVariant(), 4, QVariant(), QDate(2026, 5, 6));
    pedido(9005, 712, 10, QVariant(), 5, QVariant(), QDate(2026, 5, 7)); // not a transshipment load: out
    // Each invoice is worth a different amount, so the trip's value tells which ones were counted:
    // 2 + 3 + 4 = 9. Adding the master's own invoice would give 10, and adding the one of list 712
    // would give 14.
    nota(11, 5001, 9001, 710, "I", QDate(2026, 5, 1), 1, 1, 1, QVariant(), QVariant());
    nota(12, 5002, 9002, 711, "I", QDate(2026, 5, 2), 2, 2, 2, QVariant(), QVariant());
    nota(13, 5003, 9003, 711, "I", QDate(2026, 5, 3), 3, 3, 3, QVariant(), QVariant());
    nota(14, 5004, 9004, 711, "I", QDate(2026, 5, 6), 4, 4, 4, QVariant(), QVariant());
    nota(15, 5005, 9005, 712, "I", QDate(2026, 5, 7), 5, 5, 5, QVariant(), QVariant());

    TIntegracaoMonitoramento m(conn());
    soap::ContractPtr viagem = soap_interfaces::newTripRecord(QStringLiteral("Viagem"));
    // Fills the given record in place and returns whether the shipping list was found. No request
    // is made, so the record can be checked directly.
    ASSERT_TRUE(m.MontaViagemMonitoramento(*viagem, 710));
    // A reference into the trip record, which therefore has to stay alive while the deliveries are
    // read.
    const soap::Array &entregas = viagem->array(QStringLiteral("Entregas"));
    // In the order of the loading orders 2, 3 and 4. The first two are known by their place's code
    // and the last by the client's tax number.
    const struct
    {
        const char *codigo;
        const char *notas;
    } esperadas[] = {{"LJ-50", "5002"}, {"LJ-51", "5003"}, {"44555666000181", "5004"}};
    // Fatal, because the loop below reads exactly three entries.
    ASSERT_EQ(entregas.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const soap::Contract &e = *entregas.at(i).toContract();
        SCOPED_TRACE(esperadas[i].codigo);
        EXPECT_EQ(e.string(QStringLiteral("Codigo")), QString::fromLatin1(esperadas[i].codigo));
        QStringList numeros;
        const soap::Array &notas = e.array(QStringLiteral("NotasFiscais"));
        for (qsizetype j = 0; j < notas.size(); ++j)
            numeros.append(notas.at(j).toContract()->string(QStringLiteral("Numero")));
        // The numbers are joined before comparing, so an invoice that landed in two deliveries, or
        // one too many in a delivery, shows up as "5002,5004" in place of "5002".
        EXPECT_EQ(numeros.join(u','), QString::fromLatin1(esperadas[i].notas));
        // No lines: an empty list of its own.
        EXPECT_TRUE(notas.at(0).toContract()->array(QStringLiteral("Itens")).isEmpty());
    }
    // The orders left out are due on 1 and 7 May, outside this range on both sides. If either were
    // counted, the trip would start or end a day off.
    EXPECT_EQ(viagem->dateTime(QStringLiteral("EstimativaInicio")), QDateTime(QDate(2026, 5, 2), QTime(0, 0)));
    EXPECT_EQ(viagem->dateTime(QStringLiteral("EstimativaFim")), QDateTime(QDate(2026, 5, 6), QTime(0, 0)));
    EXPECT_EQ(viagem->decimal(QStringLiteral("Valor"))->toString(), QStringLiteral("9"));
    // A trip with no weighing weighs 0.
    EXPECT_EQ(viagem->decimal(QStringLiteral("Peso"))->toString(), QStringLiteral("0"));

    // Not found: the record stays as it was created.
    soap::ContractPtr vazia = soap_interfaces::newTripRecord(QStringLiteral("Viagem"));
    // The caller has to look at the result, since the record of a list that is not found looks
    // like a new one: not even its identifier is set.
    EXPECT_FALSE(m.MontaViagemMonitoramento(*vazia, 999));
    EXPECT_FALSE(vazia->isSpecified(QStringLiteral("Identificador")));
}

// The gross weight of a line (invoice 4522: product 11, 20 units, 400 kg shipped), by what its order item
// records: no batch, or batches without weight, give the shipped gross weight (400 plus the packaging and
// production tare of each unit, (0.05 x 2 + 0.4 + 0.1) x 20 = 12, unless the product is classified 'CCO');
// batches with weight give their tare (the recorded total tare, else per batch 10 units x 0.05 + the
// package's 0.4 + no collective packaging) plus their weight.
TEST_F(MonitoramentoViagensTest, GrossWeightOfALine)
{
    // Each case changes the rows behind the same line; a null `sql` runs on the plain seeded data.
    // With batch 56 the result is its total tare plus the box, 9.5 + 5 = 14.5. With batch 57 it is
    // 10 x 0.05 + 0.4 + 0 + 5 = 5.9: the 400 shipped plays no part once a box has a weight.
    const struct
    {
        const char *caso;
        const char *sql;
        const char *bruto;
    } casos[] = {
        {"no batch", nullptr, "412"},
        {"a batch of no weight", "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, ID_LOTE) VALUES (9, 3, 11, 56)", "412"},
        {"classified CCO", "UPDATE KORVA_VEN.PRODUTO SET TIPO_CLASSIFICACAO = 'CCO' WHERE SEQUENCIAL_PRODUTO = 11", "400"},
        {"a batch with its total tare", "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, PESO, ID_LOTE) VALUES (9, 3, 11, 5, 56)", "14.5"},
        {"a batch without a total tare", "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, PESO, ID_LOTE) VALUES (9, 3, 11, 5, 57)", "5.9"},
    };
    TIntegracaoMonitoramento m(conn());
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Undoes what the previous case did. The boxes added all have key 9, so a second one could
        // not be inserted beside the first, and a classification left in place would turn 412 into
        // 400.
        exec(QStringLiteral("DELETE FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO = 3"));
        exec(QStringLiteral("UPDATE KORVA_VEN.PRODUTO SET TIPO_CLASSIFICACAO = NULL WHERE SEQUENCIAL_PRODUTO = 11"));
        if (caso.sql != nullptr)
            exec(QString::fromUtf8(caso.sql));
        soap::ContractPtr viagem = soap_interfaces::newTripRecord(QStringLiteral("Viagem"));
        ASSERT_TRUE(m.MontaViagemMonitoramento(*viagem, 700));
        // Position 0 is client 10's delivery and position 1 its second invoice. The check of the
        // invoice number that follows guards these positions against a change in the seeded data.
        const soap::Contract &nota = *viagem->array(QStringLiteral("Entregas")).at(0).toContract()->array(QStringLiteral("NotasFiscais")).at(1).toContract();
        ASSERT_EQ(nota.string(QStringLiteral("Numero")), QStringLiteral("4522"));
        const soap::Contract &item = *nota.array(QStringLiteral("Itens")).at(0).toContract();
        EXPECT_EQ(item.decimal(QStringLiteral("PesoTotalBruto"))->toString(), QString::fromLatin1(caso.bruto));
    }
}

// The stored copy of records built by hand: decimals in plain text whatever the locale, a text never
// assigned and one assigned empty alike, booleans by name, an absent date empty, other lists empty, and a
// cancellation reply nested in two elements of its name; saved to a folder only when it exists.
TEST(StoredEnvelope, FieldsAndFiles)
{
    // This test has no fixture and needs no database or service, so it registers the declarations
    // itself.
    soap_interfaces::registerSoapDeclarations();
    // A locale with a decimal comma, so that a number formatted with the process's default would
    // come out as 10,5 and fail the comparison.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    soap::ContractPtr produto = soap_interfaces::newTripRecord(QStringLiteral("Produto"));
    // Codigo is assigned an empty text and Descricao is never assigned; both are expected as empty
    // elements, and so is the unassigned decimal Cubagem.
    produto->setString(QStringLiteral("Codigo"), QString());
    produto->setDecimal(QStringLiteral("Peso"), *soap::Decimal::fromString(u"10"));
    // The trailing zero is dropped in the stored text: 10.50 is written as 10.5, while the whole
    // number 10 keeps its zero.
    produto->setDecimal(QStringLiteral("Valor"), *soap::Decimal::fromString(u"10.50"));
    produto->setInt(QStringLiteral("Status"), 7);
    // The arguments are the record, the user, the folder to save in, the operation, whether this
    // is a reply, and the address used as namespace. A request gets the Login and an empty Senha
    // before its record; a null folder saves nothing.
    EXPECT_EQ(integrations::GeraEnvelopeMonitoramento(*produto, QStringLiteral("u1"), QString(), TServico::ImportarViagem, false,
                  QStringLiteral("http://h/s")),
        Cabecalho
            + QStringLiteral("<ImportarViagem xmlns=\"http://h/s\"><Login xmlns=\"\">u1</Login><Senha xmlns=\"\"/>"
                             "<Produto xmlns=\"\"><Codigo/><Descricao/><Peso>10</Peso><Cubagem/><Valor>10.5</Valor><Unidade/>"
                             "<Status>7</Status></Produto></ImportarViagem>")
            + Rodape);

    soap::ContractPtr retorno = soap_interfaces::newTripRecord(QStringLiteral("Retorno2"));
    retorno->setInt(QStringLiteral("Id"), 12);
    retorno->setString(QStringLiteral("Mensagem"), QStringLiteral("ok"));
    // With the reply flag set the user is ignored: the envelope has no Login, and the operation's
    // name with Response wraps the record twice in place of the record's own name.
    EXPECT_EQ(integrations::GeraEnvelopeMonitoramento(*retorno, QStringLiteral("u1"), QString(), TServico::CancelarViagem, true,
                  QStringLiteral("http://h/s")),
        respostaEsperada(QStringLiteral("CancelarViagem"), QStringLiteral("http://h/s"), QStringLiteral("12"), QStringLiteral("ok"), QString()));

    soap::ContractPtr motorista = soap_interfaces::newTripRecord(QStringLiteral("Anomalia"));
    motorista->setBool(QStringLiteral("DevolucaoContabil"), true);
    // The list gets one entry and is still expected as an empty element: the stored copy writes
    // out the trip's own lists, not this one.
    motorista->list(QStringLiteral("ItensDevolvidos")).appendContract();
    const QString anomalia = integrations::GeraEnvelopeMonitoramento(*motorista, QString(), QString(), TServico::ImportarViagem, false,
        QStringLiteral("http://h/s"));
    EXPECT_TRUE(anomalia.contains(QStringLiteral("<DevolucaoContabil>True</DevolucaoContabil><ItensDevolvidos/></Anomalia>")))
        << anomalia.toStdString();

    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The folder is passed with its closing slash and the file name is added to it. The text
    // written has to be the same as the text returned.
    const QString texto = integrations::GeraEnvelopeMonitoramento(*retorno, QString(), pasta.path() + QStringLiteral("/"),
        TServico::ImportarViagem, true, QStringLiteral("http://h/s"));
    QFile salvo(pasta.path() + QStringLiteral("/XMLEnvioViagem.xml"));
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(salvo.readAll()), texto);
    // A folder that does not exist is passed over without an exception, and it is not created
    // either. The caller still gets its envelope, so a wrong folder cannot stop a send.
    EXPECT_NO_THROW(integrations::GeraEnvelopeMonitoramento(*retorno, QString(), pasta.path() + QStringLiteral("/nao/existe/v.xml"),
        TServico::ImportarViagem, true, QStringLiteral("http://h/s")));
    EXPECT_FALSE(QFile::exists(pasta.path() + QStringLiteral("/nao/existe/v.xml")));
    // The default locale belongs to the whole process, so the Brazilian one must not stay behind
    // for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

// On the wire (not the stored copy): an unassigned optional text is left out, integers that are always
// written carry 0, absent nillable dates travel as nil, the list entries are named after their records.
TEST_F(MonitoramentoViagensTest, WireFormOfATrip)
{
    soap::ContractPtr viagem = soap_interfaces::newTripRecord(QStringLiteral("Viagem"));
    // Assigned an empty text, so it travels as an empty element. Identificador is not assigned at
    // all and is left out of the request: on the wire the two states differ, while the stored copy
    // writes them alike.
    viagem->setString(QStringLiteral("Placa"), QString());
    viagem->setDateTime(QStringLiteral("EstimativaInicio"), QDateTime(QDate(2026, 5, 4), QTime(8, 0)));
    viagem->setDateTime(QStringLiteral("EstimativaFim"), QDateTime(QDate(2026, 5, 4), QTime(18, 0)));
    auto proxy = soap_interfaces::GetSiviraFullWebServiceSoap(false, servico.url(), nullptr, 5000);
    // Goes through the generated service interface directly, without the module's checks and
    // without a database row, so a trip that is nearly empty can be sent.
    const soap::ContractPtr r = proxy->ImportarViagem(Usuario, Senha, *viagem);
    // Without an identifier the service refuses the trip by an ordinary reply with Id 0, not by a
    // fault, and it keeps the call, so the request's body can be examined.
    EXPECT_EQ(r->intValue(QStringLiteral("Id")), 0);
    EXPECT_EQ(r->string(QStringLiteral("Mensagem")), QStringLiteral("Identificador da viagem não informado."));
    const QByteArray body = servico.calls().at(0).body;
    // Searches for the bare name, so the element would be found whatever its prefix.
    EXPECT_FALSE(body.contains("Identificador")) << body.toStdString();
    EXPECT_TRUE(body.contains("<ns1:Placa/>")) << body.toStdString();
    EXPECT_TRUE(body.contains("<ns1:IdCliente>0</ns1:IdCliente>")) << body.toStdString();
    EXPECT_TRUE(body.contains("<ns1:ViagemPrioritaria>0</ns1:ViagemPrioritaria>")) << body.toStdString();
    EXPECT_TRUE(body.contains("InicioCarregamento xsi:nil=\"true\"")) << body.toStdString();
}

// The service reads a request by its own contract, not by the module's declarations: the module's real
// request is taken as it is; the same request with one element renamed, out of order, in another namespace,
// a list entry misnamed or an always-written element left out is refused with a client fault naming it,
// and nothing of it is kept.
TEST_F(MonitoramentoViagensTest, TheServiceReadsTheRequestByItsOwnContract)
{
    TIntegracaoMonitoramento m(conn());
    ASSERT_EQ(m.EnviarViagemMonitoramento(true, 700, 61).status, 1001);
    ASSERT_EQ(servico.calls().size(), 1);
    // Every case below starts from the bytes the module really sent and changes one thing, so a
    // refusal can only come from that change.
    const QByteArray real = servico.calls().at(0).body;
    const QByteArray placa = "<ns1:Placa>ABC1D23</ns1:Placa>";
    const QByteArray motorista = "<ns1:Motorista>JOAO MOTORISTA</ns1:Motorista>";
    // The swap below works by replacing these two texts. If the seeded plate or driver changed,
    // the replacement would find nothing, and this says so at once.
    ASSERT_TRUE(real.contains(placa) && real.contains(motorista)) << real.toStdString();
    // The namespace of the service's contract, which is fixed and not the address the service
    // listens on.
    const QString ns = QStringLiteral("http://localhost/sivirafull/Service.asmx");
    struct Caso
    {
        const char *nome;
        // Receives its own copy of the request and returns the changed one, so the original stays
        // intact for the next case.
        std::function<QByteArray(QByteArray)> muda;
        QString recusa; // empty: accepted
    };
    const std::vector<Caso> casos = {
        {"as the module sends it", [](QByteArray b) { return b; }, QString()},
        {"an element renamed", [](QByteArray b) { return b.replace("ns1:Placa>", "ns1:PlacaVeiculo>"); },
            QStringLiteral("Elemento não previsto em ImportarViagem/Viagem: PlacaVeiculo.")},
        {"two elements swapped",
            [&](QByteArray b) { return b.replace(motorista, QByteArray()).replace(placa, QByteArray(placa + motorista)); },
            QStringLiteral("Elemento fora de ordem em ImportarViagem/Viagem: Motorista.")},
        {"an element outside the namespace",
            [](QByteArray b) { return b.replace("<ns1:Identificador>700</ns1:Identificador>", "<Identificador>700</Identificador>"); },
            QStringLiteral("Elemento ImportarViagem/Viagem/Identificador no espaço de nomes \"\"; o serviço o espera em \"%1\".").arg(ns)},
        {"a list entry misnamed", [](QByteArray b) { return b.replace("ns1:Entrega>", "ns1:EntregaViagem>"); },
            QStringLiteral("Item 1 de ImportarViagem/Viagem/Entregas é {%1}EntregaViagem; o serviço espera {%1}Entrega.").arg(ns)},
        {"an always-written element left out",
            [](QByteArray b) { return b.replace("<ns1:ViagemPrioritaria>0</ns1:ViagemPrioritaria>", QByteArray()); },
            QStringLiteral("Elemento obrigatório ausente em ImportarViagem/Viagem: ViagemPrioritaria.")},
        {"the operation in another namespace", [](QByteArray b) { return b.replace("xmlns:ns1=\"http://localhost/", "xmlns:ns1=\"http://127.0.0.1/"); },
            QStringLiteral("Operação ImportarViagem no espaço de nomes \"http://127.0.0.1/sivirafull/Service.asmx\"; o serviço a espera em \"%1\".").arg(ns)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray corpo = c.muda(real);
        // Makes sure that the change took effect: a case expecting a refusal must differ from the
        // real request, while the unchanged request only has to be non-empty.
        ASSERT_NE(corpo, c.recusa.isEmpty() ? QByteArray() : real);
        const qsizetype antes = servico.calls().size();
        // Posted as raw bytes, because the module's own client would write the request by its
        // declarations and could not produce these forms.
        const test::KitReply r = test::kitPostSoap(servico.url(), "\"" + ns.toUtf8() + "/ImportarViagem\"", corpo);
        if (c.recusa.isEmpty()) {
            EXPECT_EQ(r.status, 200) << r.body.toStdString();
            // Trip 700 is already held from the module's send, and sending it again gives the same
            // number and not 1002.
            EXPECT_TRUE(r.body.contains("<ns1:Id>1001</ns1:Id>")) << r.body.toStdString();
            EXPECT_EQ(servico.calls().size(), antes + 1);
        } else {
            // A request that breaks the contract is a SOAP fault with HTTP status 500. It is not
            // added to the calls either, unlike a trip refused with Id 0.
            EXPECT_EQ(r.status, 500);
            EXPECT_TRUE(r.body.contains("soap:Client")) << r.body.toStdString();
            EXPECT_TRUE(r.body.contains(c.recusa.toUtf8())) << r.body.toStdString();
            EXPECT_EQ(servico.calls().size(), antes);
        }
    }
    // After all cases there is still just the one trip from the module's send: the repetition
    // reused it and the refused requests added none.
    EXPECT_EQ(servico.viagens().size(), 1);
}

// The service takes the trip's values from the request by its own reading of the contract and answers with a Retorno
// it writes itself: a new identifier is a new trip, a delivery without invoices or an invoice without items is
// refused with Id 0 and the reason, and the client reads each answer.
TEST_F(MonitoramentoViagensTest, TheServiceTakesTheValuesByItsContractAndWritesItsOwnReply)
{
    TIntegracaoMonitoramento m(conn());
    ASSERT_EQ(m.EnviarViagemMonitoramento(true, 700, 61).status, 1001);
    const QString real = QString::fromUtf8(servico.calls().at(0).body);
    const QString ns = QStringLiteral("http://localhost/sivirafull/Service.asmx");
    // The first list of that name emptied.
    const auto esvazia = [](QString b, const char *lista) {
        // The shortest match from the first opening tag to the next closing tag of that name,
        // across line breaks. A greedy match would run on to the last closing tag and swallow the
        // deliveries in between.
        const QRegularExpression re(QStringLiteral("<ns1:%1>.*?</ns1:%1>").arg(QLatin1String(lista)),
                                    QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch achado = re.match(b);
        // Only the first list is emptied, which decides the messages expected below: the first
        // Itens belongs to invoice 4521 and the first NotasFiscais to the delivery of client 10. A
        // text without such a list comes back unchanged.
        return achado.hasMatch() ? b.replace(achado.capturedStart(), achado.capturedLength(), QStringLiteral("<ns1:%1/>").arg(QLatin1String(lista))) : b;
    };
    // The cases run in this order against one service: the first repeats trip 700 and gets 1001
    // again, the second is new and gets 1002. A null `identificador` means that the reply must not
    // contain the element at all.
    const struct
    {
        const char *nome;
        QString corpo;
        const char *id, *mensagem, *identificador;
    } casos[] = {
        {"the trip already held", real, "1001", "Viagem importada com sucesso.", "700"},
        {"another identifier: another trip", QString(real).replace(QStringLiteral("<ns1:Identificador>700<"), QStringLiteral("<ns1:Identificador>701<")), "1002",
         "Viagem importada com sucesso.", "701"},
        {"an invoice without items", esvazia(real, "Itens"), "0", "Nota fiscal 4521 sem itens.", nullptr},
        {"a delivery without invoices", esvazia(real, "NotasFiscais"), "0", "Entrega 11222333000181 sem notas fiscais.", nullptr},
        {"no identifier", QString(real).replace(QStringLiteral("<ns1:Identificador>700</ns1:Identificador>"), QStringLiteral("<ns1:Identificador/>")), "0",
         "Identificador da viagem não informado.", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // All five requests keep to the contract in form, so even the refused ones are answered
        // with status 200 and a proper reply.
        const test::KitReply r = test::kitPostSoap(servico.url(), "\"" + ns.toUtf8() + "/ImportarViagem\"", c.corpo.toUtf8());
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        // The reply read as the service writes it: the operation's response and result, the record's fields in the
        // service's namespace.
        QXmlStreamReader xml(r.body);
        // The open elements from the root down to the current one, each with its namespace. Every
        // start element is added and every end element removes one, so the size is the depth.
        QStringList caminho;
        QMap<QString, QString> campos;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                caminho << QStringLiteral("{%1}%2").arg(xml.namespaceUri(), xml.name());
                // A field of the record is at depth 5: envelope, body, response, result, field.
                // The depth is tested first, which also keeps the two indexes in range. Elements
                // elsewhere, such as those of a fault, are not collected.
                if (caminho.size() == 5 && caminho[2] == QStringLiteral("{%1}ImportarViagemResponse").arg(ns) &&
                    caminho[3] == QStringLiteral("{%1}ImportarViagemResult").arg(ns) && xml.namespaceUri() == ns)
                    campos.insert(xml.name().toString(), xml.readElementText());
                // Reading a field's text moves the reader on to the field's closing tag, which the
                // loop's next step would then pass without seeing. The entry has to be removed
                // here, or every later element would seem one level deeper and be ignored. For
                // other elements the reader is still on the opening tag and nothing is removed.
                if (xml.isEndElement())
                    caminho.removeLast();
            } else if (xml.isEndElement()) {
                caminho.removeLast();
            }
        }
        // The loop also ends on malformed XML, with the fields read so far, so the error is
        // checked separately.
        EXPECT_FALSE(xml.hasError()) << r.body.toStdString();
        EXPECT_EQ(campos.value(QStringLiteral("Id")), QLatin1String(c.id)) << r.body.toStdString();
        EXPECT_EQ(campos.value(QStringLiteral("Mensagem")), QString::fromUtf8(c.mensagem));
        // Looks at whether the element is there, not at its text: an absent field and an empty one
        // would both give an empty value.
        EXPECT_EQ(campos.contains(QStringLiteral("Identificador")), c.identificador != nullptr);
        if (c.identificador) {
            EXPECT_EQ(campos.value(QStringLiteral("Identificador")), QLatin1String(c.identificador));
        }
    }
    // Three of the five requests were refused, two of them under identifier 700. They added no
    // trip and left number 1001 of the one already held as it was.
    EXPECT_EQ(servico.viagens(), (QMap<QString, qint32>{{QStringLiteral("700"), 1001}, {QStringLiteral("701"), 1002}}));
}

} // namespace
