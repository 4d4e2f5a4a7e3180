// The Ravex service of the trip monitoring, against its stand-in on both backends: the invoiced trip's
// bodies as the service reads them, the trip sent in its four steps, resumed after a failure and
// cancelled, and the planned routes imported as shipping lists and cancelled.

#include "tests/integrations/core/MonitoramentoFixture.h"

#include "standins/monitoramento/RavexStandin.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace korva;

namespace {

class MonitoramentoRavex : public test::MonitoramentoTest
{
protected:
    void SetUp() override
    {
        // Has to run first: most of the statements below are UPDATEs of rows inserted there, and
        // an UPDATE that finds no row changes nothing and raises no error. The tests would then
        // fail far from the cause, on an empty field in a body.
        MonitoramentoTest::SetUp();
        ASSERT_TRUE(ravex.listen());
        ravex.registra(conn(), 9);
        conn().session().setServerClockOverride(agora);
        // The service's ids have different prefixes (E-, U-, T-, V-, PR-, P-), so an id put in the
        // wrong key of a body shows in the comparison. The three invoice lines cover the unit in
        // capitals, the unit by the box and the unit in small letters, and the first two differ in
        // quantity and volumes: 300.5 kg in 12 volumes, 10 boxes in 2 volumes.
        for (const char *sql : {
                 "UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'X', ID_API_RAVEX = 9, ID_EMPRESA_RAVEX = 'U-15', ID_EMBARCADOR_RAVEX = 'E-3'",
                 "INSERT INTO KORVA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF, ID_INTEGRACAO_RAVEX) VALUES (5, 'TRANSPORTES RIO VERDE', '11222333000181', 'T-41')",
                 "UPDATE KORVA_FRO.EQUIPAMENTO SET CODIGO_PROPRIETARIO = 5, ID_INTEGRACAO_RAVEX = 'V-88' WHERE CODIGO_EQUIPAMENTO = 3",
                 "UPDATE KORVA_VEN.ROMANEIO SET KM_FINAL = 412.5 WHERE SEQUENCIAL_ROMANEIO = 10",
                 "INSERT INTO KORVA_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO) VALUES (2, 'VAREJO')",
                 "INSERT INTO KORVA_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO) VALUES (3, 'ATACADO')",
                 "UPDATE KORVA_FIN.CLIENTE SET SEQUENCIAL_TIPO_CLIENTE = 2, ID_INTEGRACAO_RAVEX = 'PR-301', CIDADE = 'CAMPO GRANDE' WHERE CODIGO_CLIENTE = 301",
                 "UPDATE KORVA_FIN.CLIENTE SET SEQUENCIAL_TIPO_CLIENTE = 3, ID_INTEGRACAO_RAVEX = 'PR-302', CIDADE = 'DOURADOS' WHERE CODIGO_CLIENTE = 302",
                 // The delivery place's coordinates typed with a decimal comma.
                 "UPDATE KORVA_FIN.LOCAL_ENTREGA SET CIDADE = 'CAMPO GRANDE', LATITUDE = '-20,46' WHERE SEQUENCIAL_LOCAL_ENTREGA = 60",
                 "UPDATE KORVA_MAT.NOTA_SAIDA SET PESO_BRUTO = 1200.5, PESO_LIQUIDO = 1180.25, QUANTIDADE_VOLUMES = 40 WHERE SEQUENCIAL_NOTA_SAIDA = 801",
                 "UPDATE KORVA_MAT.NOTA_SAIDA SET PESO_BRUTO = 800, PESO_LIQUIDO = 790.75, QUANTIDADE_VOLUMES = 25 WHERE SEQUENCIAL_NOTA_SAIDA = 802",
                 "UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', SERIE = '1'",
                 "UPDATE KORVA_FIS.CTE SET VALOR_TOTAL_CARGA = 12345.67 WHERE ID_CTE = 71",
                 "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_BRUTO, ID_INTEGRACAO_RAVEX) VALUES (91, '1010', 'PICANHA', 1, 'P-1010')",
                 "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_BRUTO, ID_INTEGRACAO_RAVEX) VALUES (92, '2020', 'LINGUICA', 2.5, 'P-2020')",
                 "INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, VALOR_UNITARIO, QUANTIDADE, QUANTIDADE_VOLUMES) "
                 "VALUES (9011, 901, '1010', 'PICANHA BOVINA', 'KG', 59.9, 300.5, 12)",
                 "INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, VALOR_UNITARIO, QUANTIDADE, QUANTIDADE_VOLUMES) "
                 "VALUES (9012, 901, '2020', 'LINGUIÇA TOSCANA', 'CX', 150, 10, 2)",
                 "INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, VALOR_UNITARIO, QUANTIDADE, QUANTIDADE_VOLUMES) "
                 "VALUES (9021, 902, '1010', 'PICANHA BOVINA', 'kg', 61.5, 800, 25)",
             })
            exec(QString::fromUtf8(sql));
        // The date goes as a typed parameter and not as text in the SQL, so no backend has to
        // parse a date literal. The 14:30 written here comes back unshifted as
        // "2026-12-16T14:30:00.000Z" in the body of invoice 902.
        exec(QStringLiteral("UPDATE KORVA_FIS.CTE SET DATA_EMISSAO = :D WHERE ID_CTE = 71"),
             db::Params{}.set(QStringLiteral("D"), QDateTime(QDate(2026, 12, 16), QTime(14, 30)), db::ParamType::DateTime));
    }

    // Opens a window on the current state of the database and hands its ownership to the caller.
    // The caption proves that the parameters chose the Ravex service and not another one. The
    // check is an EXPECT because GoogleTest's ASSERT macros can't be used in a function that
    // returns a value.
    std::unique_ptr<integrations::MonitoramentoViagens> ravexJanela()
    {
        auto m = janela();
        EXPECT_EQ(m->caption(), QStringLiteral("Integração Monioramento de Viagem - Ravex"));
        return m;
    }

    // The ids the service returned, as the database keeps them: trip | deliveries | invoices | lines.
    QString idsGravados()
    {
        // Joins the first column of a query with commas. A NULL becomes an empty text but keeps
        // its place, so the commas still tell the number of rows: two orders without ids give ",",
        // three lines give ",,".
        const auto lista = [this](const QString &sql) {
            const db::ResultSet r = conn().query(sql);
            QStringList l;
            for (int i = 0; i < r.rowCount(); ++i)
                l << r.value(i, 0).toString();
            return l.join(QLatin1Char(','));
        };
        return lista(QStringLiteral("SELECT ID_VIAGEM_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 10")) + QLatin1Char('|') +
               lista(QStringLiteral("SELECT ID_ENTREGA_MONITORAMENTO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 10 ORDER BY SEQUENCIAL_PEDIDO")) +
               QLatin1Char('|') + lista(QStringLiteral("SELECT ID_INTEGRACAO_MONITORAMENTO FROM KORVA_NFE.NOTA_FISCAL ORDER BY ID_NOTA_FISCAL")) +
               QLatin1Char('|') + lista(QStringLiteral("SELECT ID_INTEGRACAO_MONITORAMENTO FROM KORVA_NFE.ITEM_NOTA ORDER BY ID_ITEM_NOTA"));
    }

    // The POSTs the service received, by the last segments of their paths.
    QStringList envios()
    {
        // The login is left out, and so are the lookups, which are not POSTs: an empty list means
        // that nothing was registered, even if the service was asked. The leading slash makes
        // field 0 of the path empty, so section from 4 on turns "/a/b/c/d/e" into "d/e".
        QStringList l;
        for (const standins::RecordedRequest &r : ravex.http().requests())
            if (r.method == "POST" && !r.urlPath().endsWith(QLatin1String("/token")))
                l << r.urlPath().section(QLatin1Char('/'), 4);
        return l;
    }

    // Used where a message must be a whole line of the log: contains on the list compares complete
    // lines, while contains on the text itself also accepts a part of one.
    QStringList linhas(const integrations::MonitoramentoViagens &m) { return m.textoLog().split(QLatin1Char('\n')); }

    // GoogleTest builds a new fixture object for each test, so trips, refusals and counters start
    // empty every time. As a member of the derived class it is destroyed before the members of the
    // base fixture.
    standins::RavexStandin ravex;
};

} // namespace

// Every key in its place with its JSON type; weights and values written with a decimal point whatever
// the locale, while the coordinates, the distance and the boxes of the trip go as their columns hold them.
TEST_F(MonitoramentoRavex, CorposDaViagemFaturadaComoOServicoLe)
{
    // Brazilian Portuguese writes decimals with a comma, so a number formatted with the default
    // locale would come out as "2000,5" and break the comparison. The default locale belongs to
    // the whole process, which is why the old one is kept and put back at the end of the test.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Gives a delivery id to order 1002 alone. It must come back as "numeroPedido" in the body of
    // invoice 902, while invoice 901, whose order 1001 has no id, keeps that key empty.
    exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = '7002' WHERE SEQUENCIAL_PEDIDO = 1002"));
    auto m = ravexJanela();
    // One body to build: the order, invoice and line to select in the window, with 0 for none, the
    // method that builds the body and the exact text it must return.
    struct Caso
    {
        const char *nome;
        double pedido, nota, item;
        std::function<QString()> corpo;
        const char *esperado;
    };
    // The trip's totals are sums over its two invoices: gross 1200.5 + 800 = 2000.5, net 1180.25 +
    // 790.75 = 1971, value 1500.25 + 999.5 = 2499.75, boxes 40 + 25 = 65. In a line "quantidade"
    // is the number of volumes and the sold quantity goes into the weights, so the line by the
    // kilo has 12 and 300.5.
    const Caso casos[] = {
        {"viagem", 0, 0, 0, [&] { return m->corpoViagemFaturada(); },
         R"({"identificador":"10","estimativaInicio":"2026-12-17T08:00:00.000Z","estimativaFim":"2026-12-18T08:00:00.000Z",)"
         R"("temperaturaMinima":"0","temperaturaMaxima":"0","produto":"","observacoes":"","tipo":"DIS","pesoBrutoTotal":"2000.5",)"
         R"("pesoLiquidoTotal":"1971","valor":"2499.75","numeroOrdemCarregamento":"","kmEstimado":"412.5","quantidadeCaixas":"65",)"
         R"("possuiOrdemEspecial":false,"divisaoEmpresarial":"0","computarIndicador":true,"origemId":"0","destinoId":"0","tabelaFreteId":"0",)"
         R"("motoristaId":"0","embarcadorId":"E-3","unidadeId":"U-15","cooperativaId":"T-41","transportadoraId":"T-41","veiculoId":"V-88",)"
         R"("viagemPlanejadaId":"0","projetoId":"0"})"},
        // Loaded second, delivered first; the client's own address.
        {"entrega do cliente", 1001, 0, 0, [&] { return m->corpoEntrega(); },
         R"({"sequencia":"1","quantidadeEstimadaNotasFiscais":"1","latitude":"-20.4697123456","longitude":"-54.6201234567",)"
         R"("dataEstimadaInicioEntrega":null,"dataEstimadaFimEntrega":null,"pesoBruto":"1200.5","pesoLiquido":"1180.25","cubagem":0,)"
         R"("tipoCliente":"VAREJO","cidade":"CAMPO GRANDE/MS","bairro":"CENTRO","pontoReferenciaId":"PR-301","agendamentoDataHora":null})"},
        // The delivery place's address, its latitude with the comma it was typed with.
        {"entrega no local", 1002, 0, 0, [&] { return m->corpoEntrega(); },
         R"({"sequencia":"2","quantidadeEstimadaNotasFiscais":"1","latitude":"-20,46","longitude":"-54.61",)"
         R"("dataEstimadaInicioEntrega":null,"dataEstimadaFimEntrega":null,"pesoBruto":"800","pesoLiquido":"790.75","cubagem":0,)"
         R"("tipoCliente":"ATACADO","cidade":"CAMPO GRANDE/MS","bairro":"AMAMBAI","pontoReferenciaId":"PR-302","agendamentoDataHora":null})"},
        {"nota sem CT-e", 0, 901, 0, [&] { return m->corpoNotaFiscal(); },
         R"({"sequencia":"1","numero":"4401","serie":"1","tipoOperacao":"E","estimativaInicio":null,"estimativaFim":null,)"
         R"("pesoBruto":"1200.5","pesoLiquido":"1180.25","cubagem":0,"valor":"1500.25","quantidadeCaixas":"40","observacoes":null,)"
         R"("numeroOrdem":null,"ordemEspecial":false,"remetenteId":"E-3","quantidadeEstimadaItens":"40","gerenteId":0,"supervisorId":0,)"
         R"("vendedorId":0,"numeroPedido":""})"},
        {"nota com CT-e", 0, 902, 0, [&] { return m->corpoNotaFiscal(); },
         R"({"sequencia":"1","numero":"4402","serie":"1","tipoOperacao":"E","estimativaInicio":null,"estimativaFim":null,)"
         R"("pesoBruto":"800","pesoLiquido":"790.75","cubagem":0,"valor":"999.5","quantidadeCaixas":"25","observacoes":null,)"
         R"("numeroOrdem":null,"ordemEspecial":false,"numeroCte":"3301","dataEmissaoCte":"2026-12-16T14:30:00.000Z","valorCte":"12345.67",)"
         R"("remetenteId":"E-3","quantidadeEstimadaItens":"25","gerenteId":0,"supervisorId":0,"vendedorId":0,"numeroPedido":"7002"})"},
        // Sold by the kilo: the weight is the quantity.
        {"item por quilo", 0, 901, 9011, [&] { return m->corpoItemNotaFiscal(); },
         R"({"sequencia":"1","referenciaItem":"1010","descricaoItem":"PICANHA BOVINA","unidade":"KG","valorUnitario":"59.9",)"
         R"("quantidade":"12","pesoBruto":"300.5","pesoLiquido":"300.5","prioridade":"1","validoAte":null,"dataFabricacao":null,"produtoId":"P-1010"})"},
        // By the box: 10 boxes of a product of 2.5 kg.
        {"item por caixa", 0, 901, 9012, [&] { return m->corpoItemNotaFiscal(); },
         R"({"sequencia":"2","referenciaItem":"2020","descricaoItem":"LINGUIÇA TOSCANA","unidade":"CX","valorUnitario":"150",)"
         R"("quantidade":"2","pesoBruto":"25","pesoLiquido":"25","prioridade":"2","validoAte":null,"dataFabricacao":null,"produtoId":"P-2020"})"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The body methods take no arguments and read the selection from these fields of the
        // window. All three are set in each turn, so that no case depends on what the one before
        // it left.
        m->vSequencialPedido = c.pedido;
        m->vSequencialNota = c.nota;
        m->vSequencialItemNota = c.item;
        // The text is compared whole, so the order of the keys, the quotes around numbers and the
        // nulls are all part of what is tested. The accents of "LINGUIÇA" need fromUtf8 on the
        // expected side.
        EXPECT_EQ(c.corpo(), QString::fromUtf8(c.esperado));
    }
    // Reached even when a body differs, because the checks above are EXPECTs and do not leave the
    // test. Without it the tests that follow in this process would run with the comma.
    QLocale::setDefault(antes);
}

TEST_F(MonitoramentoRavex, ViagemEnviadaEmQuatroEtapasReenviadaSemRepetirECancelada)
{
    auto m = ravexJanela();
    m->btn_EnviaClick();
    EXPECT_TRUE(m->vViagemFaturada) << m->textoLog().toStdString();
    EXPECT_EQ(ravex.logins(), 1);

    // One trip; a delivery per order from the highest loading order; each invoice under its own order's
    // delivery; each line under its invoice.
    const auto viagens = ravex.viagens();
    // An ASSERT, since the first key is read just below and an empty map has none. The sizes of
    // the lists further down are asserted for the same reason before at() is used.
    ASSERT_EQ(viagens.size(), 1);
    const QString viagem = viagens.keys().first();
    EXPECT_EQ(viagens.value(viagem).identificador, QStringLiteral("10"));
    const QStringList entregas = ravex.idsEntregas();
    ASSERT_EQ(entregas.size(), 2);
    // The reference point identifies the client, and so the order: PR-301 is client 301 of order
    // 1001. That it comes first proves that the deliveries were created in the order of delivery
    // and not in the order of loading.
    EXPECT_EQ(ravex.entregas().value(entregas.at(0)).corpo.value(QLatin1String("pontoReferenciaId")).toString(), QStringLiteral("PR-301"));
    EXPECT_EQ(ravex.entregas().value(entregas.at(1)).corpo.value(QLatin1String("pontoReferenciaId")).toString(), QStringLiteral("PR-302"));
    const QStringList notas = ravex.idsNotas();
    ASSERT_EQ(notas.size(), 2);
    EXPECT_EQ(ravex.notas().value(notas.at(0)).entrega, entregas.at(0));
    EXPECT_EQ(ravex.notas().value(notas.at(1)).entrega, entregas.at(1));
    const QStringList itens = ravex.idsItens();
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(ravex.itens().value(itens.at(0)).nota, notas.at(0));
    EXPECT_EQ(ravex.itens().value(itens.at(1)).nota, notas.at(0));
    EXPECT_EQ(ravex.itens().value(itens.at(2)).nota, notas.at(1));
    // Ties the two sides together: the ids the service gave must be the ones saved, each in the
    // row it belongs to. An id saved in the wrong invoice or line changes the order of the text.
    EXPECT_EQ(idsGravados(), viagem + QLatin1Char('|') + entregas.join(QLatin1Char(',')) + QLatin1Char('|') + notas.join(QLatin1Char(',')) +
                                 QLatin1Char('|') + itens.join(QLatin1Char(',')));
    EXPECT_EQ(linhas(*m).last(), QStringLiteral("Notas Fiscal Concluída"));

    // The login's password and token never reach the log.
    const QString login = coluna(QStringLiteral("SELECT JSON_ENVIO || '|' || JSON_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'Atualização Token INCLUSÃO'"));
    // The query joins the request and the reply with a bar, so a text that begins with "{}|" means
    // that the request was logged as an empty object, without the credentials that were really
    // sent.
    EXPECT_TRUE(login.startsWith(QStringLiteral("{}|"))) << login.toStdString();
    EXPECT_FALSE(login.contains(QStringLiteral("RX-1"))) << login.toStdString();

    // A second send within the token's life: only the lookups, everything reported as integrated.
    ravex.http().clearRequests();
    // The new window has no memory of the first send; that nothing is repeated must come from the
    // ids and the token saved before.
    auto m2 = ravexJanela();
    m2->btn_EnviaClick();
    EXPECT_EQ(ravex.logins(), 1);
    EXPECT_EQ(envios(), QStringList());
    // One message from each of the four levels is enough here, because the empty list of POSTs
    // above already proves that nothing was created again.
    for (const QString &linha : {QStringLiteral("Viagem já está integrado com Ravex"), QStringLiteral("Entrega do pedido: 1001 já está integrado com Ravex"),
                                 QStringLiteral("Nota Fiscal Documento: 4402 Série: 1 já está integrado com Ravex"),
                                 QStringLiteral("Item Nota Fiscal: 9012 já está integrado com Ravex")})
        EXPECT_TRUE(linhas(*m2).contains(linha)) << linha.toStdString();

    // Cancelled: the service's trip with the reason, every id cleared; the next send sends it all again.
    auto m3 = ravexJanela();
    // The answer to the confirmation is prepared before the click, because the handler runs to its
    // end before the test gets control back.
    confirma();
    m3->btnCancelaClick();
    EXPECT_EQ(linhas(*m3).last(), QStringLiteral("Viagem Faturada cancelada com sucesso")) << m3->textoLog().toStdString();
    EXPECT_EQ(ravex.viagens().value(viagem).estado, QStringLiteral("CANCELADA"));
    EXPECT_EQ(ravex.viagens().value(viagem).motivo, 20020);
    // The separators are still there, so the rows exist and just their ids are gone: one trip, two
    // deliveries, two invoices and three lines.
    EXPECT_EQ(idsGravados(), QStringLiteral("|,|,|,,"));
    auto m4 = ravexJanela();
    m4->btn_EnviaClick();
    EXPECT_TRUE(m4->vViagemFaturada);
    EXPECT_EQ(ravex.viagens().size(), 2);
    EXPECT_EQ(ravex.idsItens().size(), 6);
}

// The invoices fail: the trip and its deliveries keep their ids, the next send sends only the invoices
// and their lines.
TEST_F(MonitoramentoRavex, FalhaNasNotasDeixaORomaneioProntoParaOProximoEnvio)
{
    // The refusal is used up by the first matching request, so the second send further down works
    // without removing it.
    ravex.recusa(QStringLiteral("nota"), 500);
    auto m = ravexJanela();
    m->btn_EnviaClick();
    // The flag tells whether the invoiced trip as a whole was sent. An invoice that fails keeps it
    // false, although the trip and its deliveries are already registered.
    EXPECT_FALSE(m->vViagemFaturada);
    EXPECT_TRUE(linhas(*m).contains(
        QStringLiteral("Atenção! Falha no Envio de Notas Fiscais - {\"data\":null,\"message\":\"recusado pelo serviço: nota\",\"success\":false}, verique no console de integração")))
        << m->textoLog().toStdString();
    const QString viagem = ravex.viagens().keys().value(0);
    const QStringList entregas = ravex.idsEntregas();
    // The ids are saved step by step and not at the end, so the first two groups are filled and
    // the other two empty. Both invoices are without an id, not just the refused one: the first
    // failure ends that step.
    EXPECT_EQ(idsGravados(), viagem + QLatin1Char('|') + entregas.join(QLatin1Char(',')) + QStringLiteral("|,|,,"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'Envio de Notas Fiscais Pendente INCLUSÃO'")),
              QStringLiteral("Integração Pendente (Servidor)"));

    // Without this, envios() would also list the trip, the deliveries and the refused invoice of
    // the first send, and the count of 5 below would not hold.
    ravex.http().clearRequests();
    auto m2 = ravexJanela();
    m2->btn_EnviaClick();
    EXPECT_TRUE(m2->vViagemFaturada) << m2->textoLog().toStdString();
    const QStringList e = envios();
    // Two invoices and three lines. The path of a line also runs through its invoice, so the check
    // in the loop accepts both and would fail on a trip or a delivery sent again.
    EXPECT_EQ(e.size(), 5) << e.join(QLatin1Char('\n')).toStdString();
    for (const QString &p : e)
        EXPECT_TRUE(p.contains(QLatin1String("notas-fiscais"))) << p.toStdString();
    EXPECT_EQ(ravex.viagens().size(), 1);
    // The same ids and not merely the same number: the deliveries of the first send are the ones
    // the invoices are now put under.
    EXPECT_EQ(ravex.idsEntregas(), entregas);
    EXPECT_EQ(ravex.idsNotas().size(), 2);
    EXPECT_EQ(ravex.idsItens().size(), 3);
}

// A delivery the service refuses: the others wait, no invoice is sent, and the next send finishes.
TEST_F(MonitoramentoRavex, EntregaRecusadaDeixaAsOutrasParaOProximoEnvio)
{
    // Refuses the first delivery, that of order 1001, which is sent before the one of order 1002.
    ravex.recusa(QStringLiteral("entrega"));
    auto m = ravexJanela();
    m->btn_EnviaClick();
    EXPECT_FALSE(m->vViagemFaturada);
    EXPECT_TRUE(linhas(*m).contains(QStringLiteral("Entrega do pedido: 1002 já está integrado com Ravex"))) << m->textoLog().toStdString();
    // The step of the invoices is not even announced. An invoice goes under the id of its
    // delivery, so it can't be sent while a delivery has none.
    EXPECT_FALSE(linhas(*m).contains(QStringLiteral("Enviando Notas Fiscais")));
    EXPECT_EQ(ravex.idsEntregas(), QStringList());
    EXPECT_EQ(ravex.idsNotas(), QStringList());

    auto m2 = ravexJanela();
    m2->btn_EnviaClick();
    EXPECT_TRUE(m2->vViagemFaturada) << m2->textoLog().toStdString();
    EXPECT_EQ(ravex.viagens().size(), 1);
    EXPECT_EQ(ravex.idsEntregas().size(), 2);
    EXPECT_EQ(ravex.idsItens().size(), 3);
}

// A line the service does not accept stays without its id while the other lines go; the next send sends
// it.
TEST_F(MonitoramentoRavex, ItemRecusadoFicaParaOProximoEnvio)
{
    // Refuses one line, the first to be sent. The other lines of the same invoice and those of the
    // next one must still go.
    ravex.recusa(QStringLiteral("item"), 500);
    auto m = ravexJanela();
    m->btn_EnviaClick();
    // A refused line does not make the trip fail, unlike a refused invoice or delivery. The
    // missing id in the database is what tells the next send that something is still to be done.
    EXPECT_TRUE(m->vViagemFaturada) << m->textoLog().toStdString();
    EXPECT_EQ(ravex.idsNotas().size(), 2);
    EXPECT_EQ(ravex.idsItens().size(), 2);
    EXPECT_EQ(coluna(QStringLiteral("SELECT ID_ITEM_NOTA FROM KORVA_NFE.ITEM_NOTA WHERE ID_INTEGRACAO_MONITORAMENTO IS NULL")), QStringLiteral("9011"));
    auto m2 = ravexJanela();
    m2->btn_EnviaClick();
    EXPECT_EQ(ravex.idsItens().size(), 3);
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.ITEM_NOTA WHERE ID_INTEGRACAO_MONITORAMENTO IS NULL")), QStringLiteral("0"));
}

// A trip can be held back by its shipping list or by its invoices. In these cases the window says
// that trip 10 was not found for integration and registers nothing.
TEST_F(MonitoramentoRavex, ViagemQueNaoSeIntegraNaoVaiAoServico)
{
    struct Caso
    {
        const char *nome;
        const char *sql;
        const char *desfaz;
    };
    // Each case carries the statement that undoes it. In the last one a single returned invoice,
    // 802, is enough to hold the whole trip, although invoice 801 is untouched.
    const Caso casos[] = {
        {"romaneio cancelado", "UPDATE KORVA_VEN.ROMANEIO SET SITUACAO = 'C'", "UPDATE KORVA_VEN.ROMANEIO SET SITUACAO = 'A'"},
        {"romaneio de transbordo", "UPDATE KORVA_VEN.ROMANEIO SET TRANSBORDO_CARGA = 1", "UPDATE KORVA_VEN.ROMANEIO SET TRANSBORDO_CARGA = 0"},
        {"nota devolvida", "INSERT INTO KORVA_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 802)",
         "DELETE FROM KORVA_MAT.NOTA_DEVOLUCAO"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QString::fromUtf8(c.sql));
        ravex.http().clearRequests();
        auto m = ravexJanela();
        m->btn_EnviaClick();
        EXPECT_FALSE(m->vViagemFaturada);
        EXPECT_TRUE(m->textoLog().contains(QStringLiteral("Atenção, romaneio 10 não encontrado para integração"))) << m->textoLog().toStdString();
        EXPECT_EQ(envios(), QStringList());
        // Undone before the next turn, so that each case has one single reason to be refused. The
        // successful send after the loop shows that the three undo statements really restored the
        // trip and that the refusals left nothing behind.
        exec(QString::fromUtf8(c.desfaz));
    }
    // Back as it was, it goes.
    auto m = ravexJanela();
    m->btn_EnviaClick();
    EXPECT_TRUE(m->vViagemFaturada) << m->textoLog().toStdString();
}

TEST_F(MonitoramentoRavex, LoginRecusadoNaoEnviaNada)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET SENHA = 'errada' WHERE ID_INTEGRACAO_API = 9"));
    auto m = ravexJanela();
    m->btn_EnviaClick();
    EXPECT_FALSE(m->vViagemFaturada);
    EXPECT_TRUE(m->textoLog().contains(QStringLiteral("Erro ao executar {\"error\":\"invalid_grant\"}"))) << m->textoLog().toStdString();
    // The login is itself a POST but is not counted here, so the empty list says that nothing of
    // the trip was sent without a token.
    EXPECT_EQ(envios(), QStringList());
    EXPECT_FALSE(coluna(QStringLiteral("SELECT JSON_ENVIO FROM KORVA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR = 'Atualização Token Falha INCLUSÃO'")).contains(QStringLiteral("errada")));
}

// A trip without its id is cancelled as "0", which the service refuses; a reply that is neither accepted
// nor refused says nothing and clears nothing.
TEST_F(MonitoramentoRavex, CancelamentoNaoAceitoNaoLimpaOsIds)
{
    // Nothing was sent before this click, so the trip has no id in the database and the path gets
    // "0" in its place.
    auto m = ravexJanela();
    confirma();
    m->btnCancelaClick();
    // The cancellation is the last request the window makes, after the login, so it is found at
    // the end of the record. The copy keeps it independent of the requests that follow.
    const standins::RecordedRequest put = ravex.http().requests().last();
    EXPECT_EQ(put.method, QByteArray("PUT"));
    EXPECT_TRUE(put.urlPath().endsWith(QLatin1String("/viagens-faturadas/0/cancelar"))) << put.urlPath().toStdString();
    // For a refusal the log ends with the service's reply as it came, so the operator reads the
    // service's own reason.
    EXPECT_EQ(linhas(*m).last(), QStringLiteral("{\"data\":null,\"message\":\"viagem 0 não encontrada ou já cancelada\",\"success\":false}"));

    // A real send, so that there are ids that a wrongly accepted cancellation could clear.
    auto m2 = ravexJanela();
    m2->btn_EnviaClick();
    const QString enviados = idsGravados();
    ravex.http().routeWhen("PUT", QString(), [](const standins::RecordedRequest &) { return true; },
                           [](const standins::RecordedRequest &) { return standins::CannedResponse::text(200, R"({"success":"talvez","data":"1"})"); });
    auto m3 = ravexJanela();
    confirma();
    m3->btnCancelaClick();
    // The last line is still the one that announces the cancellation: neither a success nor a
    // reason was added after it.
    EXPECT_EQ(linhas(*m3).last(), QStringLiteral("Cancelando Viagem Faturada"));
    EXPECT_EQ(idsGravados(), enviados);
}

// A service that does not answer ends the send at the time limit, with the trip still to send.
TEST_F(MonitoramentoRavex, ServicoQueNaoRespondeTerminaNoTempoLimite)
{
    auto m = ravexJanela();
    // Set before the click, since the limit has to be in force when the request is made. The short
    // value keeps the test from waiting for the normal limit.
    m->setTempoLimiteMs(400);
    // The lookup of the trip by its identifier is the one request left without a reply. The login
    // is a POST and still goes through, so the test reaches the lookup.
    ravex.http().routeWhen("GET", QString(), [](const standins::RecordedRequest &r) { return r.urlPath().contains(QLatin1String("/identificador/")); },
                           [](const standins::RecordedRequest &) { return standins::CannedResponse::hang(); });
    m->btn_EnviaClick();
    EXPECT_FALSE(m->vViagemFaturada);
    EXPECT_TRUE(m->textoLog().contains(QStringLiteral("Atenção! Falha no Localiza Viagem Faturada - O serviço de monitoramento não respondeu dentro do tempo limite")))
        << m->textoLog().toStdString();
    // An unanswered lookup is not the same as a trip not found. If it were taken for one, the trip
    // would be created here and might exist twice in the service.
    EXPECT_EQ(envios(), QStringList());
    EXPECT_EQ(idsGravados(), QStringLiteral("|,|,|,,"));
}

// --- Routes ----------------------------------------------------------------------------------------------

namespace {

// Adds what an import of planned routes needs: the pointer to the end of the last import and six
// orders that are in no shipping list yet. The new shipping lists are numbered from 5000, apart
// from the seeded trip 10.
class RotasRavex : public MonitoramentoRavex
{
protected:
    void SetUp() override
    {
        MonitoramentoRavex::SetUp();
        // The last complete import ended at midnight: the period is the 17th.
        exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :P WHERE ID_INTEGRACAO_API = 9 AND NOME_RECURSO = 'obterRotas'"),
             db::Params{}.set(QStringLiteral("P"), QDateTime(QDate(2026, 12, 17), QTime(0, 0)), db::ParamType::DateTime));
        // Two orders stand out: 2005 is cancelled and 2006 belongs to company 2. The other four
        // are open orders of company 1, the one the import runs for. All of them are for client
        // 301, so the client makes no difference between them.
        for (int pedido = 2001; pedido <= 2006; ++pedido)
            exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES (%1, %2, 301, '%3')")
                     .arg(pedido)
                     .arg(pedido == 2006 ? 2 : 1)
                     .arg(pedido == 2005 ? QStringLiteral("C") : QStringLiteral("A")));
    }

    // Runs one import and returns the window, whose log and body methods the tests go on using.
    // The default freight modality is set before the click because the import writes it to the
    // shipping lists; it is the 9 in the rows compared below.
    std::unique_ptr<integrations::MonitoramentoViagens> importa()
    {
        auto m = ravexJanela();
        m->vModalidadeFretePadrao = QStringLiteral("9");
        m->btnProcessaRetornoClick();
        return m;
    }

    // sequencial_romaneio:ordem of each order, by order.
    QString pedidos(int de, int ate)
    {
        // An order linked to list 5000 in third place reads "2001=5000:3". One that was not linked
        // reads "2005=:", since both columns are NULL, which keeps it apart from a loading order
        // of 0.
        const db::ResultSet r = conn().query(QStringLiteral("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO FROM KORVA_VEN.PEDIDO "
                                                            "WHERE SEQUENCIAL_PEDIDO BETWEEN %1 AND %2 ORDER BY SEQUENCIAL_PEDIDO")
                                                 .arg(de)
                                                 .arg(ate));
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << QStringLiteral("%1=%2:%3").arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString());
        return l.join(QLatin1Char(' '));
    }

    // The end of the last complete import, from which the next one asks. It moves to agora when an
    // import ends well and stays at midnight of the 17th when one is interrupted, so the same
    // period is asked again.
    QDateTime ponteiro()
    {
        return conn().scalar(QStringLiteral("SELECT PONTEIRO_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_API = 9 AND NOME_RECURSO = 'obterRotas'"))
            .toDateTime();
    }
};

} // namespace

// Three routes are planned and two imported. The plates are written in three ways, with a hyphen,
// with a space and plain, and must all lead to the vehicle registered as ABC1D23.
TEST_F(RotasRavex, RotasDoDiaViramRomaneiosComOsPedidosNaOrdemPlanejada)
{
    // Later than both routes of the day, and a time of its own, so the pointer compared at the end
    // can't be taken for the midnight it started from.
    agora = QDateTime(QDate(2026, 12, 17), QTime(18, 0));
    // The distance is in metres, and 412500 is stored as 412.5 km. The pairs are the order and its
    // planned position; the -1 of order 2002 must be stored as 0.
    ravex.planejaRota(QStringLiteral("RT-1"), QDateTime(QDate(2026, 12, 17), QTime(9, 0)), QStringLiteral("ABC-1D23"), 412500,
                      {{2001, 3}, {2002, -1}, {2003, 1}});
    // The same vehicle again, with a cancelled order that is skipped.
    ravex.planejaRota(QStringLiteral("RT-2"), QDateTime(QDate(2026, 12, 17), QTime(10, 0)), QStringLiteral("ABC 1D23"), 1250, {{2005, 2}, {2004, 1}});
    // The next day's route is not in the period.
    ravex.planejaRota(QStringLiteral("RT-3"), QDateTime(QDate(2026, 12, 18), QTime(9, 0)), QStringLiteral("ABC1D23"), 100, {{2006, 1}});

    auto m = importa();
    EXPECT_TRUE(m->textoLog().endsWith(QStringLiteral("Roteirização id: RT-2 concluída..."))) << m->textoLog().toStdString();
    // Route RT-1 became list 5000 and RT-2 list 5001. Order 2002 shows 0 for its -1, and the
    // cancelled 2005 stays without a list although order 2004 of the same route was linked.
    EXPECT_EQ(pedidos(2001, 2005), QStringLiteral("2001=5000:3 2002=5000:0 2003=5000:1 2004=5001:1 2005=:"));
    const db::ResultSet r = conn().query(QStringLiteral("SELECT SEQUENCIAL_ROMANEIO, ID_INTEGRACAO_RAVEX, CODIGO_VEICULO, KM_FINAL, KM_TOTAL_VIAGEM_ROTEIRIZACAO, "
                                                        "CODIGO_MODALIDADE_FRETE, TIPO_TRANSPORTE, LIBERADO, FRETE, LOCAL_EXPEDICAO, USUARIO_VISTO, CODIGO_EMPRESA "
                                                        "FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO >= 5000 ORDER BY 1"));
    ASSERT_EQ(r.rowCount(), 2);
    const QString usuario = conn().user();
    // The user who ran the import is stamped on the list, so the expected rows take the name from
    // the connection: the two backends may log in with different users.
    const QStringList esperado = {QStringLiteral("5000|RT-1|3|412.5|412.5|9|PR|1|E|L|%1|1").arg(usuario),
                                  QStringLiteral("5001|RT-2|3|1.25|1.25|9|PR|1|E|L|%1|1").arg(usuario)};
    for (int i = 0; i < 2; ++i) {
        QStringList l;
        for (int c = 0; c < r.columnCount(); ++c)
            l << r.value(i, c).toString();
        EXPECT_EQ(l.join(QLatin1Char('|')), esperado.at(i));
    }
    // The plate is kept here as the service wrote it, with its hyphen, one row for each of the
    // three orders of RT-1. The shipping list has the vehicle's code instead.
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE PLACA = 'ABC-1D23'")), QStringLiteral("3"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR WHERE NOME_ARQUIVO = 'Retorno Integração RAVEX' AND SITUACAO = 'F'")),
              QStringLiteral("2"));
    EXPECT_EQ(ponteiro(), agora);
    EXPECT_TRUE(logs().join(QLatin1Char('\n')).contains(QStringLiteral("O Pedido 2005 está cancelado e não será vinculado ao Romaneio 5001 INCLUSÃO"))) << logs().join(QLatin1Char('\n')).toStdString();

    // The new shipping list's deliveries follow the planned loading order, highest first.
    m->vSequencialRomaneio = 5000;
    // The positions 3, 1 and 0 become the sequence 1, 2 and 3: what is loaded last is delivered
    // first. Order 2002, whose -1 was stored as 0, therefore comes last.
    const QList<std::pair<double, QString>> sequencia = {{2001, QStringLiteral("1")}, {2003, QStringLiteral("2")}, {2002, QStringLiteral("3")}};
    for (const auto &[pedido, numero] : sequencia) {
        // The list stays selected and just the order changes; the sequence is computed from the
        // position of this order among those of the list.
        m->vSequencialPedido = pedido;
        EXPECT_TRUE(m->corpoEntrega().startsWith(QStringLiteral("{\"sequencia\":\"%1\",").arg(numero))) << pedido;
    }
}

TEST_F(RotasRavex, PeriodoSemRotasAvancaOPonteiro)
{
    auto m = importa();
    EXPECT_TRUE(m->textoLog().contains(QStringLiteral("Nenhuma Roteirização Disponível..."))) << m->textoLog().toStdString();
    EXPECT_EQ(ponteiro(), agora);
    // The routes are asked for in the last request of the import, so its query can be read from
    // the end of the record.
    const standins::RecordedRequest pedido = ravex.http().requests().last();
    EXPECT_TRUE(pedido.urlPath().endsWith(QLatin1String("/api/roteirizacao/rotas")));
    // The period begins at the pointer and ends at the next midnight, not at the current time.
    // This is how a route of the 18th at nine stays out while those of the 17th come in.
    EXPECT_EQ(pedido.queryValue(QStringLiteral("pDataInicial")), QStringLiteral("2026-12-17T00:00:00.000Z"));
    EXPECT_EQ(pedido.queryValue(QStringLiteral("pDataFinal")), QStringLiteral("2026-12-18T00:00:00.000Z"));
    EXPECT_TRUE(logs().join(QLatin1Char('\n')).contains(QStringLiteral("Roteirização id:  concluída... INCLUSÃO"))) << logs().join(QLatin1Char('\n')).toStdString();
}

// An order of another company ends the import after its route: that route's other orders are linked,
// the later routes wait and the period is asked again next time.
TEST_F(RotasRavex, PedidoDeOutraEmpresaEncerraAImportacaoDepoisDaRota)
{
    // The order of company 2 comes first in its route, so the link of order 2001 proves that the
    // rest of the route is still processed after the refusal.
    ravex.planejaRota(QStringLiteral("RT-1"), QDateTime(QDate(2026, 12, 17), QTime(9, 0)), QStringLiteral("ABC1D23"), 1000, {{2006, 1}, {2001, 2}});
    ravex.planejaRota(QStringLiteral("RT-2"), QDateTime(QDate(2026, 12, 17), QTime(10, 0)), QStringLiteral("ABC1D23"), 1000, {{2002, 1}});
    auto m = importa();
    EXPECT_TRUE(m->textoLog().contains(QStringLiteral("Pedido não é da empresa corrente"))) << m->textoLog().toStdString();
    // Order 2002 is a valid one of the right company. It has no list because its route comes after
    // the one that ended the import.
    EXPECT_EQ(pedidos(2001, 2002), QStringLiteral("2001=5000:2 2002=:"));
    EXPECT_EQ(ponteiro(), QDateTime(QDate(2026, 12, 17), QTime(0, 0)));
    // Not even the first route is reported as concluded, although its other order was linked.
    EXPECT_FALSE(m->textoLog().contains(QStringLiteral("concluída")));
}

// A plate that matches no vehicle: its inconsistency stays, the earlier route stays, nothing of this one.
TEST_F(RotasRavex, VeiculoNaoCadastradoDeixaAInconsistencia)
{
    // The first route has a known plate and the second an unknown one, so the test sees both what
    // is kept and what is dropped.
    ravex.planejaRota(QStringLiteral("RT-1"), QDateTime(QDate(2026, 12, 17), QTime(9, 0)), QStringLiteral("ABC1D23"), 1000, {{2001, 1}});
    ravex.planejaRota(QStringLiteral("RT-2"), QDateTime(QDate(2026, 12, 17), QTime(10, 0)), QStringLiteral("XYZ9Z99"), 1000, {{2002, 1}});
    auto m = importa();
    const QStringList l = linhas(*m);
    EXPECT_TRUE(l.contains(QStringLiteral("Atenção! Veículo não cadastrado, verifique no console de integração"))) << m->textoLog().toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("Atenção! Falha na Atualização de Rotas")));
    EXPECT_EQ(pedidos(2001, 2002), QStringLiteral("2001=5000:1 2002=:"));
    // The inconsistency names list 5001, a number taken for the second route, while the count
    // below finds one list from 5000 on. The record of the problem thus outlives the list it
    // refers to.
    EXPECT_EQ(coluna(QStringLiteral("SELECT SEQUENCIAL_ROMANEIO || '|' || PLACA || '|' || DESCRICAO_INCONSISTENCIA FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS")),
              QStringLiteral("5001|XYZ9Z99|Veículo não cadastrado."));
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO >= 5000")), QStringLiteral("1"));
    // With the pointer still at midnight, the next import asks for the same day again, once the
    // vehicle has been registered.
    EXPECT_EQ(ponteiro(), QDateTime(QDate(2026, 12, 17), QTime(0, 0)));
}

// Cancelling an import takes two requests with the same id, one for its orders and one for the
// route. The three windows cover both accepted, the orders' refused and no import selected.
TEST_F(RotasRavex, CancelamentoDaRoteirizacaoEDosPedidos)
{
    auto m = ravexJanela();
    m->vidRetornoRoteirizador = 31;
    m->btnCancelaRotaClick();
    EXPECT_TRUE(m->textoLog().contains(QStringLiteral("Roteirização Cancelada com sucesso..."))) << m->textoLog().toStdString();
    EXPECT_EQ(ravex.rotasCanceladas(), QStringList{QStringLiteral("31")});
    EXPECT_EQ(ravex.pedidosCancelados(), QStringList{QStringLiteral("31")});

    // The orders' failure is said, then the route's with the route's reply.
    ravex.recusa(QStringLiteral("cancelarPedidos"));
    // The refusal set just above hits the cancellation of the orders alone; the route's request is
    // still accepted, as its reply in the second message shows.
    auto m2 = ravexJanela();
    m2->vidRetornoRoteirizador = 32;
    m2->btnCancelaRotaClick();
    const QStringList l = linhas(*m2);
    const qsizetype pedidos = l.indexOf(QStringLiteral(
        "Atenção! Falha no Cancelamento da Roteirização - {\"data\":null,\"message\":\"recusado pelo serviço: cancelarPedidos\",\"success\":false}, verifique no console de integração"));
    const qsizetype rota = l.indexOf(QStringLiteral(
        "Atenção! Falha no Cancelamento da Roteirização - {\"data\":\"Roteirização 32 cancelada\",\"success\":true}, verifique no console de integração"));
    // indexOf gives -1 for a line that is not there. With the first position at 0 or more and the
    // second greater than the first, both lines exist and stand in this order.
    EXPECT_GE(pedidos, 0) << m2->textoLog().toStdString();
    EXPECT_GT(rota, pedidos);

    // Without the import to cancel nothing is asked.
    ravex.http().clearRequests();
    // The id of the import is left unset in this window. The login may still take place, so the
    // loop allows token requests and nothing else.
    auto m3 = ravexJanela();
    m3->btnCancelaRotaClick();
    EXPECT_TRUE(m3->textoLog().contains(QStringLiteral("Atenção, informe a roteirização a cancelar."))) << m3->textoLog().toStdString();
    for (const standins::RecordedRequest &r : ravex.http().requests())
        EXPECT_TRUE(r.urlPath().endsWith(QLatin1String("/token")));
}

// --- The vehicle of a load -----------------------------------------------------------------------------

namespace {

// Turns the trip's vehicle into one that the service does not know yet: its id and its owner's are
// cleared, and it gets a type, which a second vehicle shares.
class CargaRavex : public MonitoramentoRavex
{
protected:
    void SetUp() override
    {
        MonitoramentoRavex::SetUp();
        // The two vehicles of type 4 have different tares, 6200.5 and 7100, so a body shows
        // whether it took the vehicle's own or the largest of the type. The capacities 14000 and
        // 45.5 can't be mistaken for each other either.
        for (const char *sql : {
                 "INSERT INTO KORVA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO, CAPACIDADE_M3, CAPACIDADE_KG) VALUES (4, 'TRUCK', 45.5, 14000)",
                 "UPDATE KORVA_FRO.EQUIPAMENTO SET CODIGO_TIPO = 4, NUMERO_PATRIMONIO = 'F-12', TARA_KG = 6200.5, ID_INTEGRACAO_RAVEX = NULL WHERE CODIGO_EQUIPAMENTO = 3",
                 "INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_TIPO, CODIGO_PROPRIETARIO, TARA_KG) VALUES (4, 'QWE4R56', 4, 5, 7100)",
                 "UPDATE KORVA_FRO.PROPRIETARIO SET ID_INTEGRACAO_RAVEX = NULL",
             })
            exec(QString::fromUtf8(sql));
    }
};

} // namespace

// "peso" is the type's capacity in kilograms and "cubagem" in cubic metres; the type's tare is the largest
// of its vehicles; the vehicle's weights carry a point.
TEST_F(CargaRavex, CorposDoTipoEDoVeiculo)
{
    // The fixture clears these ids, and the vehicle's body refers to both its type and its
    // carrier, so they are given fixed values before the comparison.
    exec(QStringLiteral("UPDATE KORVA_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = 'TV-1'"));
    exec(QStringLiteral("UPDATE KORVA_FRO.PROPRIETARIO SET ID_INTEGRACAO_RAVEX = 'T-41'"));
    auto m = ravexJanela();
    m->vCodigoVeiculo = 3;
    EXPECT_EQ(m->corpoTipoVeiculo(), QStringLiteral(R"({"nome":"TRANSPORTES RIO VERDE","peso":"14000","cubagem":"45.5","tara":"7100","descricao":"","ehCavalo":false})"));
    // Weight and volume come from the type, the tare from the vehicle itself: 6200.5 here, against
    // 7100 in the type's body above.
    EXPECT_EQ(m->corpoVeiculo(), QStringLiteral(R"({"transportadoraId":"T-41","tipoVeiculoId":"TV-1","frota":"F-12","placa":"ABC1D23","peso":"14000",)"
                                                R"("cubagem":"45.5","tara":"6200.5","eixos":"3","spot":false,"estrangeiro":false})"));
}

// Sends the same vehicle twice, to a service that does not know its carrier and to one that does.
// The type must be registered in both cases, while the carrier is just looked up by its document.
TEST_F(CargaRavex, TipoRegistradoTransportadoraConsultadaEVeiculoSoSemTransportadora)
{
    struct Caso
    {
        const char *nome;
        bool conhecida;
        const char *dono;
        int veiculos;
    };
    // "dono" is the id expected on the owner's row and "veiculos" the number of vehicles the
    // service must have received. The owner's id is not cleared between the cases, so the one that
    // leaves it empty comes first.
    const Caso casos[] = {
        {"transportadora desconhecida: o veículo vai", false, "", 1},
        {"transportadora conhecida: o veículo não vai", true, "T-77", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The first case fills these ids. If they stayed, the second would find the type already
        // integrated and register none.
        exec(QStringLiteral("UPDATE KORVA_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = NULL"));
        exec(QStringLiteral("UPDATE KORVA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = NULL"));
        standins::RavexStandin servico;
        ASSERT_TRUE(servico.listen());
        exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :U WHERE ID_INTEGRACAO_API = 9"), db::Params{}.set(QStringLiteral("U"), servico.endereco()));
        exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET TOKEN = NULL WHERE ID_INTEGRACAO_API = 9"));
        if (c.conhecida)
            servico.conheceTransportadora(QStringLiteral("11222333000181"), QStringLiteral("T-77"));
        auto m = ravexJanela();
        m->btnEnviaCargaClick();
        // value(0) gives an empty text when no type was registered, so the test goes on to report
        // the log instead of failing on an empty list.
        const QString tipo = servico.tiposVeiculo().keys().value(0);
        EXPECT_EQ(servico.tiposVeiculo().size(), 1) << m->textoLog().toStdString();
        EXPECT_EQ(coluna(QStringLiteral("SELECT ID_INTEGRACAO_RAVEX FROM KORVA_FRO.TIPO_FROTA")), tipo);
        EXPECT_EQ(coluna(QStringLiteral("SELECT ID_INTEGRACAO_RAVEX FROM KORVA_FRO.PROPRIETARIO")), QString::fromLatin1(c.dono));
        EXPECT_EQ(servico.veiculos().size(), c.veiculos) << m->textoLog().toStdString();
        // The message must be there exactly when the carrier is unknown, so one comparison covers
        // its presence in the first case and its absence in the second.
        EXPECT_EQ(m->textoLog().contains(QStringLiteral("Transportadora não localizada")), !c.conhecida) << m->textoLog().toStdString();
        if (c.veiculos) {
            const QString veiculo = servico.veiculos().keys().value(0);
            // The type's id was given by the service during this same send. Finding it in the
            // vehicle proves that the type was registered and its id saved before the vehicle's
            // body was built.
            EXPECT_EQ(servico.veiculos().value(veiculo).value(QLatin1String("tipoVeiculoId")).toString(), tipo);
            EXPECT_EQ(coluna(QStringLiteral("SELECT ID_INTEGRACAO_RAVEX FROM KORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 3")), veiculo);
        }
    }
}

// --- The order export ----------------------------------------------------------------------------------

namespace {

// Adds orders 3001 and 3002 and clears the ids of their clients and products, so that an export
// has to register everything they depend on before the orders themselves.
class PedidosRavex : public MonitoramentoRavex
{
protected:
    void SetUp() override
    {
        MonitoramentoRavex::SetUp();
        // The one town the service knows. It serves both orders: client 301 is from there, and
        // order 3002 goes to delivery place 60, in the same town.
        ravex.conheceCidade(QStringLiteral("MS"), QStringLiteral("UF-50"), QStringLiteral("CAMPO GRANDE"), QStringLiteral("CID-5002704"));
        // The three lines of order 3001 get their weight in different ways: 21.35 weighed on
        // shipping, 4 units at an average of 2.4, and 5 kg sold by the kilo. The last two rows put
        // both orders in the selection that the export reads.
        for (const char *sql : {
                 "UPDATE KORVA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = NULL, E_MAIL = 'compras@saojoao.com.br', CONTATO = 'MARIA', FONE = '(67) 3321-4455', "
                 "INSCRICAO_ESTADUAL = '283456789' WHERE CODIGO_CLIENTE = 301",
                 // A natural person.
                 "UPDATE KORVA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = NULL, CGC = '123.456.789-09' WHERE CODIGO_CLIENTE = 302",
                 "UPDATE KORVA_VEN.PRODUTO SET UNIDADE_MEDIDA_INDEA = 'KG', PESO_LIQUIDO = 1, TIPO_UNIDADE_MEDIDA = 'k', ID_INTEGRACAO_RAVEX = NULL WHERE SEQUENCIAL_PRODUTO = 91",
                 "UPDATE KORVA_VEN.PRODUTO SET UNIDADE_MEDIDA_INDEA = 'CX', PESO_LIQUIDO = 2.5, TIPO_UNIDADE_MEDIDA = 'u', ID_INTEGRACAO_RAVEX = NULL WHERE SEQUENCIAL_PRODUTO = 92",
                 "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, VALOR_TOTAL, OBSERVACAO) "
                 "VALUES (3001, 1, 301, 'A', 1850.5, 'ENTREGAR PELA MANHA')",
                 "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, VALOR_TOTAL, SEQUENCIAL_LOCAL_ENTREGA) "
                 "VALUES (3002, 1, 302, 'A', 300, 60)",
                 // Shipped and weighed; by the unit at its average weight; by the kilo.
                 "INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO, "
                 "MODO_EMBARQUE, QUANTIDADE_PESO) VALUES (1, 3001, 30011, 91, 20, 59.9, 1, 'c', 21.35)",
                 "INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO, "
                 "PESO_MEDIO_ESTOQUE) VALUES (2, 3001, 30012, 92, 4, 150, 0, 2.4)",
                 "INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) "
                 "VALUES (3, 3001, 30013, 91, 5, 59.9, 0)",
                 "INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) "
                 "VALUES (4, 3002, 30021, 92, 2, 150, 0)",
                 "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 3001)",
                 "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 3002)",
             })
            exec(QString::fromUtf8(sql));
        // Order 3001 gets both dates and order 3002 the issue date alone, so the bodies show a
        // delivery estimate and a null.
        exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET DATA_EMISSAO = :E, DATA_ENTREGA = :D WHERE SEQUENCIAL_PEDIDO = 3001"),
             db::Params{}
                 .set(QStringLiteral("E"), QDateTime(QDate(2026, 12, 15), QTime(10, 0)), db::ParamType::DateTime)
                 .set(QStringLiteral("D"), QDateTime(QDate(2026, 12, 18), QTime(0, 0)), db::ParamType::DateTime));
        // Without a delivery estimate.
        exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET DATA_EMISSAO = :E WHERE SEQUENCIAL_PEDIDO = 3002"),
             db::Params{}.set(QStringLiteral("E"), QDateTime(QDate(2026, 12, 16), QTime(9, 30)), db::ParamType::DateTime));
    }

    // Joins the ids as the database has them, in the same form idsDe gives those of the service,
    // so that one comparison covers their number, their values and their order.
    QString ids(const QString &sql)
    {
        const db::ResultSet r = conn().query(sql);
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << r.value(i, 0).toString();
        return l.join(QLatin1Char(','));
    }
    QString idsDe(const QString &tipo)
    {
        QStringList l;
        for (const auto &[id, corpo] : ravex.registrados(tipo))
            l << id;
        return l.join(QLatin1Char(','));
    }
};

} // namespace

// The person type follows the document; the address is the delivery place's when the order has one, its
// coordinates as typed; the order's weight is all its lines', with two decimals.
TEST_F(PedidosRavex, CorposDaExportacaoDePedidos)
{
    // The bodies are built without an export, so the ids that an export would have saved are
    // written by hand. The group's ends in the number of the client's type, G-2 for client 301 and
    // G-3 for client 302.
    exec(QStringLiteral("UPDATE KORVA_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = 'G-' || SEQUENCIAL_TIPO_CLIENTE"));
    exec(QStringLiteral("UPDATE KORVA_FIN.CLIENTE SET ID_CIDADE_RAVEX = 'CID-1' WHERE CODIGO_CLIENTE = 301"));
    exec(QStringLiteral("UPDATE KORVA_FIN.LOCAL_ENTREGA SET ID_CIDADE_RAVEX = 'CID-2' WHERE SEQUENCIAL_LOCAL_ENTREGA = 60"));
    exec(QStringLiteral("UPDATE KORVA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = 'P-' || CODIGO_PRODUTO"));
    auto m = ravexJanela();
    struct Caso
    {
        const char *nome;
        double pedido, produto, item;
        std::function<QString()> corpo;
        const char *esperado;
    };
    // The telephone loses its punctuation, "(67) 3321-4455" becoming "6733214455", while the
    // document keeps it. Weights have two decimals, 2 × 2.5 giving "5.00", but the value of the
    // order goes as plain "300". The reference point is empty in the orders because the fixture
    // cleared the clients' ids. The line sends the 20 units ordered, not the 21.35 kg weighed.
    const Caso casos[] = {
        {"ponto de referência da empresa", 3001, 0, 0, [&] { return m->corpoPontoReferencia(); },
         R"({"codigo":"301","tipoPessoa":"J","cnPjCpf":"33.444.555/0001-81","numeroIdentificacao":"283456789","nome":"ACOUGUE SAO JOAO LTDA",)"
         R"("telefone":"6733214455","email":"compras@saojoao.com.br","contato":"MARIA","endereco":"RUA DAS PALMEIRAS, 120","complemento":"",)"
         R"("bairro":"CENTRO","cep":"79002100","latitude":"-20.4697123456","longitude":"-54.6201234567","grupoReferenciaId":"G-2","cidadeId":"CID-1"})"},
        {"ponto de referência da pessoa no local de entrega", 3002, 0, 0, [&] { return m->corpoPontoReferencia(); },
         R"({"codigo":"302","tipoPessoa":"F","cnPjCpf":"123.456.789-09","numeroIdentificacao":"","nome":"MERCADO BOM PRECO LTDA",)"
         R"("telefone":"","email":"","contato":"","endereco":"AVENIDA AFONSO PENA, 3000","complemento":"",)"
         R"("bairro":"AMAMBAI","cep":"79005000","latitude":"-20,46","longitude":"-54.61","grupoReferenciaId":"G-3","cidadeId":"CID-2"})"},
        // 21.35 weighed + 4 × 2.4 + 5 kg.
        {"pedido", 3001, 0, 0, [&] { return m->corpoPedido(); },
         R"({"numero":"3001","estimativaEntrega":"2026-12-18T00:00:00.000Z","dataPedido":"2026-12-15T10:00:00.000Z","pesoBruto":"35.95",)"
         R"("pesoLiquido":"35.95","valorPedido":"1850.5","observacoes":"ENTREGAR PELA MANHA","unidadeId":"U-15","pontoReferenciaId":""})"},
        // 2 units at the product's weight; no delivery estimate yet.
        {"pedido sem previsão", 3002, 0, 0, [&] { return m->corpoPedido(); },
         R"({"numero":"3002","estimativaEntrega":null,"dataPedido":"2026-12-16T09:30:00.000Z","pesoBruto":"5.00",)"
         R"("pesoLiquido":"5.00","valorPedido":"300","observacoes":"","unidadeId":"U-15","pontoReferenciaId":""})"},
        {"produto", 3001, 92, 0, [&] { return m->corpoProduto(); },
         R"({"codigo":"2020","descricao":"LINGUICA","unidade":"CX","pesoLiquido":"2.5","pesoBruto":"2.5"})"},
        {"item", 3001, 0, 30011, [&] { return m->corpoItemPedido(); }, R"({"quantidade":"20","valorUnitario":"59.9","produtoId":"P-1010"})"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The selection is complete in each turn, so a product or line chosen by one case does not
        // reach the next.
        m->vSequencialPedido = c.pedido;
        m->vSequencialProduto = c.produto;
        m->vSequencialItemPedido = c.item;
        EXPECT_EQ(c.corpo(), QString::fromUtf8(c.esperado));
    }
}

// A CNPJ with letters is a company's as one of digits is ("12ABC34501DE" gives check digits 3 and 5, each character
// worth its code minus 48); the document goes as registered.
TEST_F(PedidosRavex, TipoDePessoaDeUmCnpjComLetras)
{
    auto m = ravexJanela();
    m->vSequencialPedido = 3001;
    // The length of the text as typed can't decide: "123.456.789-09" has 14 characters with its
    // punctuation, as many as "12abc34501de35", and yet one is a person and the other a company.
    // The second of these also has its letters in lower case.
    const struct
    {
        const char *cgc, *tipo;
    } casos[] = {{"12.ABC.345/01DE-35", "J"}, {"12abc34501de35", "J"}, {"33.444.555/0001-81", "J"}, {"123.456.789-09", "F"}};
    for (const auto &c : casos) {
        // The window stays open while the client changes, so this also relies on the body being
        // read from the database each time it is built.
        exec(QStringLiteral("UPDATE KORVA_FIN.CLIENTE SET CGC = '%1' WHERE CODIGO_CLIENTE = 301").arg(QLatin1String(c.cgc)));
        EXPECT_TRUE(m->corpoPontoReferencia().startsWith(QStringLiteral(R"({"codigo":"301","tipoPessoa":"%1","cnPjCpf":"%2",)")
                                                             .arg(QLatin1String(c.tipo), QLatin1String(c.cgc))))
            << c.cgc << ": " << m->corpoPontoReferencia().toStdString();
    }
}

// Exports two orders that have nothing registered yet and follows each kind of record from the
// service back to its row; then exports them again to see that the saved ids prevent a second
// registration.
TEST_F(PedidosRavex, PedidosExportadosComGrupoCidadePontoProdutosEItens)
{
    auto m = ravexJanela();
    m->btnEnviaPedidosClick();
    EXPECT_TRUE(m->textoLog().contains(QStringLiteral("Pedido 3002 integrado com sucesso..."))) << m->textoLog().toStdString();
    // One group per client type, one point per client, each product once, each order and line.
    EXPECT_EQ(ids(QStringLiteral("SELECT ID_INTEGRACAO_RAVEX FROM KORVA_FIN.TIPO_CLIENTE ORDER BY SEQUENCIAL_TIPO_CLIENTE")), idsDe(QStringLiteral("grupos")));
    EXPECT_EQ(ids(QStringLiteral("SELECT ID_INTEGRACAO_RAVEX FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE IN (301, 302) ORDER BY CODIGO_CLIENTE")),
              idsDe(QStringLiteral("pontos")));
    // Product 91 is in two lines of order 3001 and product 92 in a line of each order. Equal lists
    // mean that the second use found the id saved by the first.
    EXPECT_EQ(ids(QStringLiteral("SELECT ID_INTEGRACAO_RAVEX FROM KORVA_VEN.PRODUTO ORDER BY SEQUENCIAL_PRODUTO")), idsDe(QStringLiteral("produtos")));
    EXPECT_EQ(ids(QStringLiteral("SELECT ID_INTEGRACAO_RAVEX FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO IN (3001, 3002) ORDER BY SEQUENCIAL_PEDIDO")),
              idsDe(QStringLiteral("pedidos")));
    EXPECT_EQ(ids(QStringLiteral("SELECT ID_INTEGRACAO_RAVEX FROM KORVA_VEN.ITEM_PEDIDO ORDER BY SEQUENCIAL_ITEM_PEDIDO")), idsDe(QStringLiteral("itens")));
    // Three lines of order 3001 and one of order 3002.
    EXPECT_EQ(ravex.registrados(QStringLiteral("itens")).size(), 4);
    // The state and town ids stay where the address came from: the client's own, the delivery place.
    EXPECT_EQ(ids(QStringLiteral("SELECT ID_UF_RAVEX || '/' || ID_CIDADE_RAVEX FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 301")),
              QStringLiteral("UF-50/CID-5002704"));
    EXPECT_EQ(ids(QStringLiteral("SELECT ID_UF_RAVEX || '/' || ID_CIDADE_RAVEX FROM KORVA_FIN.LOCAL_ENTREGA WHERE SEQUENCIAL_LOCAL_ENTREGA = 60")),
              QStringLiteral("UF-50/CID-5002704"));
    // Client 302 has no state id: the address of its order came from delivery place 60, so the ids
    // were saved there and the client's own address was not looked up.
    EXPECT_EQ(ids(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 302 AND ID_UF_RAVEX IS NULL")), QStringLiteral("1"));
    // The columns are joined without separators: order 3001, situation F, integration E and API in
    // the place of a file name.
    EXPECT_EQ(ids(QStringLiteral("SELECT SEQUENCIAL_PEDIDO || SITUACAO_PEDIDO || SITUACAO_INTEGRACAO || NOME_ARQUIVO FROM KORVA_VEN.PEDIDO_INTEGRACAO ORDER BY 1")),
              QStringLiteral("3001FEAPI,3002FEAPI"));

    // Again: nothing is sent twice.
    ravex.http().clearRequests();
    auto m2 = ravexJanela();
    m2->btnEnviaPedidosClick();
    // The login and lookups would not be listed here; what counts is that no group, point,
    // product, order or line was registered again.
    EXPECT_EQ(envios(), QStringList());
    EXPECT_EQ(ids(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO_INTEGRACAO")), QStringLiteral("2"));
}

// A line the service does not take stops the export silently; the next export resumes at it.
TEST_F(PedidosRavex, ExportacaoInterrompidaRetomaNoPrimeiroSemId)
{
    ravex.recusa(QStringLiteral("itemPedido"));
    auto m = ravexJanela();
    m->btnEnviaPedidosClick();
    EXPECT_FALSE(m->textoLog().contains(QStringLiteral("integrado com sucesso"))) << m->textoLog().toStdString();
    // The order itself was accepted before its first line was refused, so it is in the service
    // without any line. Its integration row is missing, and so it does not pass for exported.
    EXPECT_EQ(ravex.registrados(QStringLiteral("pedidos")).size(), 1);
    EXPECT_EQ(ravex.registrados(QStringLiteral("itens")).size(), 0);
    EXPECT_EQ(ids(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO_INTEGRACAO")), QStringLiteral("0"));

    // Totals of both exports: 2 orders means that 3001 was not registered a second time, and 4
    // lines that it got the three it lacked, along with the one of order 3002.
    auto m2 = ravexJanela();
    m2->btnEnviaPedidosClick();
    EXPECT_EQ(ravex.registrados(QStringLiteral("pontos")).size(), 2);
    EXPECT_EQ(ravex.registrados(QStringLiteral("pedidos")).size(), 2);
    EXPECT_EQ(ravex.registrados(QStringLiteral("itens")).size(), 4);
    EXPECT_EQ(ids(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO_INTEGRACAO WHERE SITUACAO_INTEGRACAO = 'E'")), QStringLiteral("2"));
}

// A town the service does not know: the client is not sent and the export stops with the reason.
TEST_F(PedidosRavex, CidadeDesconhecidaNaoEnviaOCliente)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.CLIENTE SET CIDADE = 'CIDADE INEXISTENTE' WHERE CODIGO_CLIENTE = 301"));
    auto m = ravexJanela();
    m->btnEnviaPedidosClick();
    const QStringList l = linhas(*m);
    EXPECT_TRUE(l.contains(QStringLiteral("Cidade não encontrada"))) << m->textoLog().toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral(
        "cidadeId não encontrada, verifique se a cidade informada do cliente possui cadastro na plataforma Ravex e envie novamente.")));
    // The reference point needs the town's id and the order comes after its client, so neither is
    // sent. Order 3002 has a known town but is not sent either, because the export ended at the
    // first order.
    EXPECT_EQ(ravex.registrados(QStringLiteral("pontos")).size(), 0);
    EXPECT_EQ(ravex.registrados(QStringLiteral("pedidos")).size(), 0);
    // The state found stays for the next export.
    EXPECT_EQ(ids(QStringLiteral("SELECT ID_UF_RAVEX FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 301")), QStringLiteral("UF-50"));
}
