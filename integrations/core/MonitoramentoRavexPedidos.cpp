// The sales orders exported to the Ravex service for route planning: for each order listed, the client's
// type as a reference group, the state and town of the delivery address looked up, the client as a
// reference point, the products, the order and its lines. Each object keeps the id the service returns and
// is not sent again, so an export that stopped resumes at the first object without one; nothing is
// committed or rolled back as a whole.

#include "integrations/core/MonitoramentoViagens.h"
#include "integrations/core/MonitoramentoViagensInterno.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

namespace korva::integrations {

using db::Params;
using db::ParamType;
using internal::chaveNumero;
using internal::comPonto;
using internal::isoUtc;
using internal::linha;
using internal::literal;
using internal::NoJson;
using internal::retornoOuErro;
using internal::texto;

namespace {

// Every value built here goes out as JSON text, numbers included. With ponto the text first passes
// through comPonto, which the bodies below ask for on weights, prices and the order's value.
NoJson campoPedido(const QVariantMap &m, const char *coluna, bool ponto = false)
{
    const QString t = texto(m, coluna);
    return NoJson::texto(ponto ? comPonto(t) : t);
}

// Keeps the digits alone and cuts them at maximo, counting after the punctuation is gone: "(11)
// 98765-4321" with a limit of 20 gives "11987654321". Text without a digit gives an empty text.
// The cut drops digits from the right.
QString digitos(const QString &t, int maximo)
{
    QString d;
    for (const QChar c : t)
        if (c.isDigit())
            d += c;
    return d.left(maximo);
}

// An absent date goes as null, not as an empty text.
NoJson dataOuNulo(const QVariantMap &m, const char *coluna)
{
    // The row's keys are in capitals, so the column name is raised before the lookup. A column
    // that is missing from the row gives an invalid date and ends as null too.
    const QDateTime d = m.value(QString::fromLatin1(coluna).toUpper()).toDateTime();
    return d.isValid() ? NoJson::texto(isoUtc(d)) : literal("null");
}

// This is the test for "not sent yet" on the id columns and for "absent" on the others. It looks
// at the text, so an id stored as 0 counts as present.
bool vazio(const QVariantMap &m, const char *coluna)
{
    return texto(m, coluna).isEmpty();
}

} // namespace

// --- Queries -------------------------------------------------------------------------------------------------

void MonitoramentoViagens::carregaPedidoRavex()
{
    // The client is the order's shipment client when it has one; the address is the delivery place's when
    // the order has one. The state and town ids are read where they are stored: on the delivery place when
    // it has the state, else on the client.
    const db::ResultSet r = m_c.query(
        QStringLiteral("select p.sequencial_pedido, p.data_entrega, p.data_emissao, p.valor_total valor, p.observacao,\n"
                       "       c.codigo_cliente, c.cgc, c.inscricao_estadual, c.razao_social, c.fone telefone, c.e_mail, c.contato,\n"
                       "       case when le.sequencial_local_entrega is not null\n"
                       "            then le.endereco || case when le.numero is not null then ', ' || le.numero else '' end\n"
                       "            else c.endereco || case when c.numero is not null then ', ' || c.numero else '' end end endereco,\n"
                       "       case when le.sequencial_local_entrega is not null then nvl(le.bairro, ' ') else nvl(c.bairro, ' ') end bairro,\n"
                       "       case when le.sequencial_local_entrega is not null then le.cep else c.cep end cep,\n"
                       "       nvl(nvl(le.longitude, c.longitude), '0') longitude, nvl(nvl(le.latitude, c.latitude), '0') latitude,\n"
                       "       nvl(le.uf, c.uf) uf, nvl(le.cidade, c.cidade) cidade,\n"
                       "       case when le.uf is not null then 'localEntrega' else 'cliente' end identificauf,\n"
                       "       case when le.uf is not null then le.id_cidade_ravex else c.id_cidade_ravex end id_cidade_ravex,\n"
                       "       case when le.uf is not null then le.id_uf_ravex else c.id_uf_ravex end id_uf_ravex,\n"
                       "       p.sequencial_local_entrega, tc.id_integracao_ravex grupo_referenciaid, c.id_integracao_ravex pontoreferenciaid,\n"
                       "       p.id_integracao_ravex ped_integracao_ravex\n"
                       "  from korva_ven.pedido p\n"
                       "  join korva_fin.cliente c on c.codigo_cliente = nvl(p.codigo_cliente_remessa, p.codigo_cliente)\n"
                       "  left join korva_fin.tipo_cliente tc on tc.sequencial_tipo_cliente = c.sequencial_tipo_cliente\n"
                       "  left join korva_fin.local_entrega le on le.sequencial_local_entrega = p.sequencial_local_entrega\n"
                       " where (:codigo_empresa = 0 or p.codigo_empresa = :codigo_empresa)\n"
                       "   and p.sequencial_pedido = :pedido"),
        Params{}.set(QStringLiteral("codigo_empresa"), vCodigoEmpresa, ParamType::Integer).set(QStringLiteral("pedido"), vSequencialPedido, ParamType::Float));
    // The order is found only within the company in vCodigoEmpresa, where 0 lets any company
    // through. pedidoRavex reads an empty m_pedido as an order that was not found. The row is a
    // snapshot: ids written to the database later show here only after another load.
    m_pedido = linha(r, 0);
    // Keyed by the client the first query chose, so an order with a shipment client reads that
    // client's type and ids, not those of the buyer. Both maps and both numbers below therefore
    // describe the same client.
    const db::ResultSet c = m_c.query(QStringLiteral("select c.codigo_cliente, c.sequencial_tipo_cliente, c.id_integracao_ravex cliente_integracao_ravex,\n"
                                                     "       tc.id_integracao_ravex tipo_cliente_integracao_ravex, tc.descricao descricao_tipo_cliente\n"
                                                     "  from korva_fin.cliente c\n"
                                                     "  left join korva_fin.tipo_cliente tc on tc.sequencial_tipo_cliente = c.sequencial_tipo_cliente\n"
                                                     " where c.codigo_cliente = :cliente"),
                                      Params{}.set(QStringLiteral("cliente"), m_pedido.value(QStringLiteral("CODIGO_CLIENTE")), ParamType::Integer));
    m_clienteRavex = linha(c, 0);
    vCodigoCliente = m_clienteRavex.value(QStringLiteral("CODIGO_CLIENTE")).toDouble();
    // A client without a type gives 0 here, which is why pedidoRavex tests the column's text and
    // not this number before sending the type.
    vSequencialTipoCliente = m_clienteRavex.value(QStringLiteral("SEQUENCIAL_TIPO_CLIENTE")).toDouble();
}

// Each call queries again, and pedidoRavex depends on that: the rows read before the products are
// sent lack the ids that the rows read afterwards carry. The three Ravex ids of a row, of the
// line, the order and the product, have separate aliases because the column has one name in all
// three tables. Rows come in line order, so a resumed export walks them in the same sequence.
db::ResultSet MonitoramentoViagens::itensPedido()
{
    return m_c.query(QStringLiteral("select i.quantidade, i.valor_unitario, i.sequencial_item_pedido, i.id_integracao_ravex item_integracao_ravex,\n"
                                    "       p.id_integracao_ravex ped_integracao_ravex, pr.id_integracao_ravex prod_integracao_ravex, pr.codigo_produto,\n"
                                    "       pr.sequencial_produto, pr.descricao, pr.unidade_medida_indea, pr.peso_bruto, pr.peso_liquido, pr.preco_venda\n"
                                    "  from korva_ven.item_pedido i\n"
                                    "  join korva_ven.pedido p on p.sequencial_pedido = i.sequencial_pedido\n"
                                    "  join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
                                    " where (:codigo_empresa = 0 or p.codigo_empresa = :codigo_empresa)\n"
                                    "   and i.sequencial_pedido = :pedido\n"
                                    " order by i.sequencial_item_pedido"),
                     Params{}.set(QStringLiteral("codigo_empresa"), vCodigoEmpresa, ParamType::Integer).set(QStringLiteral("pedido"), vSequencialPedido, ParamType::Float));
}

void MonitoramentoViagens::gravaLocalOuCliente(const char *coluna, const QString &valor)
{
    // The id must go to the row the next load reads it from, so this follows identificauf and not
    // the mere presence of a delivery place. An order with delivery place 12 whose state is null
    // has 'cliente' there: the id is stored on the client, and carregaPedidoRavex reads the
    // client's id for it.
    const bool local = texto(m_pedido, "identificauf") == QLatin1String("localEntrega") && !vazio(m_pedido, "sequencial_local_entrega");
    gravaCodigo(local ? QStringLiteral("korva_fin.local_entrega") : QStringLiteral("korva_fin.cliente"), QString::fromLatin1(coluna),
                local ? QStringLiteral("sequencial_local_entrega") : QStringLiteral("codigo_cliente"), valor,
                m_pedido.value(local ? QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA") : QStringLiteral("CODIGO_CLIENTE")));
}

// --- Bodies --------------------------------------------------------------------------------------------------

QString MonitoramentoViagens::corpoPontoReferencia()
{
    // Loads again so that the town id and the client type's id, stored by the steps before this
    // one, are in the body. It also replaces m_clienteRavex and vCodigoCliente, which the caller
    // uses to store the reply.
    carregaPedidoRavex();
    const QVariantMap &p = m_pedido;
    // The person type follows the document: a CNPJ is a company.
    const bool juridica = fiscal::documentoSemMascara(texto(p, "cgc")).size() == 14;
    // Several fallbacks were already applied by the query: coordinates missing on both the
    // delivery place and the client arrive as '0', a missing district as one space, and the street
    // number is joined to the address, as in "Rua A, 120". The limits of 20 and 10 on telephone
    // and postal code count digits only.
    NoJson o = NoJson::objeto();
    o.add(QStringLiteral("codigo"), campoPedido(p, "codigo_cliente"))
        .add(QStringLiteral("tipoPessoa"), juridica ? QStringLiteral("J") : QStringLiteral("F"))
        .add(QStringLiteral("cnPjCpf"), campoPedido(p, "cgc"))
        .add(QStringLiteral("numeroIdentificacao"), campoPedido(p, "inscricao_estadual"))
        .add(QStringLiteral("nome"), campoPedido(p, "razao_social"))
        .add(QStringLiteral("telefone"), digitos(texto(p, "telefone"), 20))
        .add(QStringLiteral("email"), campoPedido(p, "e_mail"))
        .add(QStringLiteral("contato"), campoPedido(p, "contato"))
        .add(QStringLiteral("endereco"), campoPedido(p, "endereco"))
        .add(QStringLiteral("complemento"), QString())
        .add(QStringLiteral("bairro"), campoPedido(p, "bairro"))
        .add(QStringLiteral("cep"), digitos(texto(p, "cep"), 10))
        .add(QStringLiteral("latitude"), campoPedido(p, "latitude"))
        .add(QStringLiteral("longitude"), campoPedido(p, "longitude"))
        .add(QStringLiteral("grupoReferenciaId"), campoPedido(p, "grupo_referenciaid"))
        .add(QStringLiteral("cidadeId"), campoPedido(p, "id_cidade_ravex"));
    return o.compacto();
}

QString MonitoramentoViagens::corpoProduto()
{
    // The current line in m_itemPedido wins. Only when it is empty is the line looked up by
    // vSequencialProduto, at the cost of another query. A row left over from another product would
    // therefore be sent under the wrong key, so whoever fills m_itemPedido must set
    // vSequencialProduto from the same row and clear the map afterwards.
    const QVariantMap i = m_itemPedido.isEmpty() ? internal::linhaDe(itensPedido(), "sequencial_produto", vSequencialProduto) : m_itemPedido;
    NoJson o = NoJson::objeto();
    o.add(QStringLiteral("codigo"), campoPedido(i, "codigo_produto"))
        .add(QStringLiteral("descricao"), campoPedido(i, "descricao"))
        .add(QStringLiteral("unidade"), campoPedido(i, "unidade_medida_indea"))
        .add(QStringLiteral("pesoLiquido"), campoPedido(i, "peso_liquido", true))
        .add(QStringLiteral("pesoBruto"), campoPedido(i, "peso_bruto", true));
    return o.compacto();
}

QString MonitoramentoViagens::corpoPedido()
{
    // Loads again because pontoReferenciaId comes from the client's row, where
    // enviarPontoReferencia may only just have stored it.
    carregaPedidoRavex();
    // The order's weight, over all its lines: a line shipped weighs what was weighed (its quantity when
    // nothing was), one sold by the unit its quantity times its average weight, any other its quantity.
    const QVariant peso = m_c.scalar(
        QStringLiteral("select sum(case when nvl(i.expedido, 0) = 1 and nvl(i.modo_embarque, ' ') <> 'b'\n"
                       "                then case when nvl(i.quantidade_peso, 0) = 0 then nvl(i.quantidade, 0) else i.quantidade_peso end\n"
                       "                when pr.tipo_unidade_medida = 'u'\n"
                       "                then nvl(i.quantidade, 0) * nvl(nvl(i.peso_medio_estoque, pr.peso_liquido), 0)\n"
                       "                else nvl(i.quantidade, 0) end)\n"
                       "  from korva_ven.item_pedido i\n"
                       "  join korva_ven.pedido p on p.sequencial_pedido = i.sequencial_pedido\n"
                       "  join korva_ven.produto pr on pr.sequencial_produto = i.sequencial_produto\n"
                       " where (:codigo_empresa = 0 or p.codigo_empresa = :codigo_empresa) and i.sequencial_pedido = :pedido"),
        Params{}.set(QStringLiteral("codigo_empresa"), vCodigoEmpresa, ParamType::Integer).set(QStringLiteral("pedido"), vSequencialPedido, ParamType::Float));
    // The sum over an order without lines is null and goes as "0.00". An order with 10 units
    // averaging 1.5 and another line of 4, neither of them shipped, gives 15 + 4 and goes as
    // "19.00". QString::number writes a point whatever the locale, so comPonto is not needed here.
    const QString pesoTexto = QString::number(peso.isNull() ? 0.0 : peso.toDouble(), 'f', 2);
    NoJson o = NoJson::objeto();
    // One calculated weight serves as both gross and net. The unit comes from the integration's
    // parameters and not from the order, so it is the same for all orders exported with those
    // parameters.
    o.add(QStringLiteral("numero"), campoPedido(m_pedido, "sequencial_pedido"))
        .add(QStringLiteral("estimativaEntrega"), dataOuNulo(m_pedido, "data_entrega"))
        .add(QStringLiteral("dataPedido"), dataOuNulo(m_pedido, "data_emissao"))
        .add(QStringLiteral("pesoBruto"), pesoTexto)
        .add(QStringLiteral("pesoLiquido"), pesoTexto)
        .add(QStringLiteral("valorPedido"), campoPedido(m_pedido, "valor", true))
        .add(QStringLiteral("observacoes"), campoPedido(m_pedido, "observacao"))
        .add(QStringLiteral("unidadeId"), texto(m_parametros, "id_empresa_ravex"))
        .add(QStringLiteral("pontoReferenciaId"), campoPedido(m_pedido, "pontoreferenciaid"));
    return o.compacto();
}

QString MonitoramentoViagens::corpoItemPedido()
{
    // The same choice as in corpoProduto, but the fallback searches by line and not by product,
    // since one product may stand on several lines of the order.
    const QVariantMap i = m_itemPedido.isEmpty() ? internal::linhaDe(itensPedido(), "sequencial_item_pedido", vSequencialItemPedido) : m_itemPedido;
    NoJson o = NoJson::objeto();
    // produtoId is the id the service gave the product, so the row must have been read after the
    // product was sent.
    o.add(QStringLiteral("quantidade"), campoPedido(i, "quantidade"))
        .add(QStringLiteral("valorUnitario"), campoPedido(i, "valor_unitario", true))
        .add(QStringLiteral("produtoId"), campoPedido(i, "prod_integracao_ravex"));
    return o.compacto();
}

// --- The calls -----------------------------------------------------------------------------------------------

bool MonitoramentoViagens::enviarGrupoReferencia(const QString &recurso, int idApi)
{
    NoJson o = NoJson::objeto();
    o.add(QStringLiteral("nome"), texto(m_clienteRavex, "descricao_tipo_cliente"));
    // The structure carries the texts, the body and the function that stores the new id;
    // cadastroRavex makes the call with them. enviarPontoReferencia uses the same route, while
    // products, orders and lines make their calls themselves.
    CadastroRavex c;
    c.passo = QStringLiteral("Enviando Tipo de Cliente...");
    c.corpo = o.compacto();
    c.recusaSemFalha = true;
    // The id is stored on the client type and not on the client, so other clients of the same type
    // find it and the type is not sent again for them.
    c.grava = [this](const QString &id) {
        gravaCodigo(QStringLiteral("korva_fin.tipo_cliente"), QStringLiteral("id_integracao_ravex"), QStringLiteral("sequencial_tipo_cliente"), id,
                    qint64(vSequencialTipoCliente));
    };
    c.sucesso = QStringLiteral("Tipo de Cliente enviado com sucesso...");
    c.identificador = QStringLiteral("Confirmação de Envio do Grupo de Referência Concluído");
    // The type's id as loaded: empty, not the new one.
    c.chave = texto(m_clienteRavex, "tipo_cliente_integracao_ravex");
    if (c.chave.isNull())
        c.chave = QStringLiteral("");
    c.pendente = QStringLiteral("Envio de Grupo de Referência Pendente");
    c.falha = QStringLiteral("Atenção! Falha no Envio do Grupo de Referência - ");
    return cadastroRavex(recurso, idApi, c);
}

// The state is searched by its abbreviation and a fixed country, which fill :sigla and :pais in
// the resource's address. The abbreviation is the delivery place's when it has one, otherwise the
// client's, and the id goes back to that same row.
bool MonitoramentoViagens::ObterEstado(const QString &recurso, int idApi)
{
    return buscaLocalidade(recurso, idApi,
                           {QStringLiteral("Buscando Estado..."),
                            {{QStringLiteral(":sigla"), texto(m_pedido, "uf")}, {QStringLiteral(":pais"), QStringLiteral("Brasil")}},
                            "id_uf_ravex", QStringLiteral("Estado encontrado com sucesso..."), QStringLiteral("Estado não encontrada"),
                            QStringLiteral("ObterEstado"), QStringLiteral("Localiza ObterEstado Pendente"), QStringLiteral("Atenção! Falha no ObterEstado - ")});
}

// The search is made inside a state, so m_pedido must already hold id_uf_ravex. ObterEstado writes
// that id to the database only, hence the load pedidoRavex does between the two calls.
bool MonitoramentoViagens::ObterCidade(const QString &recurso, int idApi)
{
    // Its failure shows the reply alone.
    return buscaLocalidade(recurso, idApi,
                           {QStringLiteral("Buscando Cidade..."),
                            {{QStringLiteral(":estadoId"), texto(m_pedido, "id_uf_ravex")}, {QStringLiteral(":nome"), texto(m_pedido, "cidade")}},
                            "id_cidade_ravex", QStringLiteral("Cidade encontrado com sucesso..."), QStringLiteral("Cidade não encontrada"),
                            QStringLiteral("ObterCidade"), QStringLiteral("Localiza ObterCidade Pendente"), QString()});
}

// The state or town of the order's address at the service: its id ("id" of the reply) stored where the
// address came from. Not found is no failure; a failure sets vErro and ends the export.
bool MonitoramentoViagens::buscaLocalidade(const QString &recurso, int idApi, const Localidade &l)
{
    // With vErro already set nothing is called or logged, and the caller goes on with the ids it
    // has.
    if (vErro)
        return true;
    Registro reg;
    if (!verificaRecursoRavex(l.passo, recurso, reg))
        return false;
    const QString envio = QStringLiteral("{}");
    const QString url = internal::comValores(reg.recurso, l.valores);
    const QString pedido = texto(m_pedido, "sequencial_pedido");
    // Declared outside the try so that the handlers can still read the reply's text and status.
    // When the call itself throws, r keeps its initial state and retornoOuErro is given that.
    Resposta r;
    try {
        r = envia(Verbo::Get, url, envio);
        // Nothing is stored for a place the service does not accept, so the column stays empty and
        // the next export that needs it searches again. The true returned here means "go on", not
        // "found"; enviarPontoReferencia does its own check of the town.
        if (!aceitaRavex(r)) {
            exibirLog(l.naoAchado, corDestaque());
            return true;
        }
        gravaLocalOuCliente(l.coluna, getCamposJsonString(r.texto, QStringLiteral("id")));
        exibirLog(l.achado, corSucesso());
        GravarLogIntegracao(recurso, 0, l.identificador, r.texto, envio, pedido, r.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        // A database error is passed on to the caller and is not recorded as a failure of the
        // service. This handler must stand before the general one, which would otherwise swallow
        // it.
        throw;
    } catch (...) {
        const QString retorno = retornoOuErro(r.texto);
        const QString mensagem = l.falha.isEmpty() ? retorno : l.falha + retorno + QStringLiteral(", verifique no console de integração");
        falhaRavex(r.status, recurso, envio, l.pendente, mensagem, retorno, pedido, idApi);
        vErro = true;
        return false;
    }
}

bool MonitoramentoViagens::enviarPontoReferencia(const QString &recurso, int idApi)
{
    // Reached with no town id when ObterCidade got no match. The message tells the user what to
    // register, and the check comes before the body is built and the call made.
    if (vazio(m_pedido, "id_cidade_ravex")) {
        exibirLog(QStringLiteral("cidadeId não encontrada, verifique se a cidade informada do cliente possui cadastro na plataforma Ravex e envie novamente."),
                  corErro());
        aborta();
    }
    CadastroRavex c;
    c.passo = QStringLiteral("Enviando Ponto de Referencia...");
    c.corpo = corpoPontoReferencia();
    // Stored on the client, so a later order for the same client finds the id and skips this step.
    // The function reads vCodigoCliente when it runs, after corpoPontoReferencia has loaded it
    // again.
    c.grava = [this](const QString &id) {
        gravaCodigo(QStringLiteral("korva_fin.cliente"), QStringLiteral("id_integracao_ravex"), QStringLiteral("codigo_cliente"), id, qint64(vCodigoCliente));
    };
    c.sucesso = QStringLiteral("Ponto de Referência enviado com sucesso...");
    c.identificador = QStringLiteral("Envio de Ponto de Referência Concluído");
    c.pendente = QStringLiteral("Envio de Ponto de Referência Pendente");
    c.falha = QStringLiteral("Atenção! Falha no Envio do Ponto de Referência - ");
    return cadastroRavex(recurso, idApi, c);
}

bool MonitoramentoViagens::enviarProdutos(const QString &recurso, int idApi)
{
    const QString produto = chaveNumero(vSequencialProduto);
    // The resource check and the body stand outside the try, so an exception from either goes
    // straight to the caller without the failure record made below.
    const Registro reg = verificaRecurso(QStringLiteral("Enviando Produto: ") + produto, recurso, recurso);
    const QString corpo = corpoProduto();
    Resposta r;
    try {
        r = envia(Verbo::Post, reg.recurso, corpo);
        // A refusal is turned into an exception so that it takes the same path as a failed call:
        // the general handler records the pending entry and returns false, which stops the export.
        if (!aceitaRavex(r))
            throw core::Error(r.texto);
        // The new id is under "data" in the replies to what is sent, and under "id" in those of
        // the state and town searches. It is stored before the success is shown or logged, so
        // those messages appear only once the write has gone through.
        gravaCodigo(QStringLiteral("korva_ven.produto"), QStringLiteral("id_integracao_ravex"), QStringLiteral("sequencial_produto"),
                    getCamposJsonString(r.texto, QStringLiteral("data")), qint64(vSequencialProduto));
        exibirLog(QStringLiteral("Produto: ") + produto + QStringLiteral(" enviado com sucesso!"), corSucesso());
        GravarLogIntegracao(recurso, 0, QStringLiteral("Envio de Produto Concluído"), r.texto, corpo, produto, r.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        const QString retorno = retornoOuErro(r.texto);
        falhaRavex(r.status, recurso, corpo, QStringLiteral("Envio de Produto Pendente"),
                   QStringLiteral("Atenção! Falha no Envio do Produto - ") + retorno + QStringLiteral(", verifique no console de integração"), retorno, produto, idApi);
        return false;
    }
}

bool MonitoramentoViagens::enviarPedido(const QString &recurso, int idApi)
{
    // Building the body also reloads m_pedido and m_clienteRavex, so anything read from them after
    // this point is fresh.
    const QString corpo = corpoPedido();
    const Registro reg = verificaRecurso(QStringLiteral("Enviando Pedido"), recurso, recurso);
    Resposta r;
    try {
        r = envia(Verbo::Post, reg.recurso, corpo);
        if (!aceitaRavex(r))
            throw core::Error(r.texto);
        // The service's id is kept in a variable because it is used twice, as the value stored on
        // the order and as the key of the success log. The failure record uses the order's own
        // number, since no id exists then.
        const QString id = getCamposJsonString(r.texto, QStringLiteral("data"));
        gravaCodigo(QStringLiteral("korva_ven.pedido"), QStringLiteral("id_integracao_ravex"), QStringLiteral("sequencial_pedido"),
                    id, qint64(vSequencialPedido));
        GravarLogIntegracao(recurso, 0, QStringLiteral("Confirmação de Envio do Pedido Concluído"), r.texto, corpo, id, r.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        const QString retorno = retornoOuErro(r.texto);
        falhaRavex(r.status, recurso, corpo, QStringLiteral("Envio de Pedido Pendente"),
                   QStringLiteral("Atenção! Falha no Envio do Pedido - ") + retorno + QStringLiteral(", verique no console de integração"), retorno,
                   chaveNumero(vSequencialPedido), idApi);
        return false;
    }
}

bool MonitoramentoViagens::enviarItensPedido(const QString &recurso, int idApi)
{
    const QString item = chaveNumero(vSequencialItemPedido);
    const Registro reg = verificaRecurso(QStringLiteral("Enviando Item: ") + item, recurso, recurso);
    // The lines are posted under the order's id at the service, taken from the current row. That
    // row must have been read after enviarPedido stored the id, and m_itemPedido must be filled:
    // there is no fallback for the address as there is for the body.
    const QString url = internal::comValores(reg.recurso, {{QStringLiteral(":id_pedido"), texto(m_itemPedido, "ped_integracao_ravex")}});
    const QString corpo = corpoItemPedido();
    Resposta r;
    try {
        r = envia(Verbo::Post, url, corpo);
        if (!aceitaRavex(r))
            return false;
        gravaCodigo(QStringLiteral("korva_ven.item_pedido"), QStringLiteral("id_integracao_ravex"), QStringLiteral("sequencial_item_pedido"),
                    getCamposJsonString(r.texto, QStringLiteral("data")), qint64(vSequencialItemPedido));
        exibirLog(QStringLiteral("Itens do Pedido: ") + item + QStringLiteral(" enviado com sucesso..."), corSucesso());
        GravarLogIntegracao(recurso, 0, QStringLiteral("Confirmação de Envio de Itens do Pedido Concluído"), r.texto, corpo, item, r.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        const QString retorno = retornoOuErro(r.texto);
        falhaRavex(r.status, recurso, corpo, QStringLiteral("Envio de Itens do Pedido Pendente"),
                   QStringLiteral("Atenção! Falha no Envio de Itens do Pedido - ") + retorno + QStringLiteral(", verifique no console de integração"), retorno,
                   item, idApi);
        return false;
    }
}

// --- The export ----------------------------------------------------------------------------------------------

bool MonitoramentoViagens::pedidoRavex(int idApi, const QString &pedido)
{
    // vSequencialPedido must already hold the order, as the loads and the bodies read it and not
    // the text received here, which serves the messages. The steps follow what each needs from the
    // one before: type and town for the reference point, that point for the order, and order and
    // products for the lines.
    exibirLog(QStringLiteral("Integrando Pedido ") + pedido + QStringLiteral("..."), corPasso());
    // An order that stopped inside one of the loops below leaves its line here, and the body
    // builders prefer that line to a lookup.
    m_itemPedido.clear();
    carregaPedidoRavex();
    if (m_pedido.isEmpty()) {
        exibirLog(QStringLiteral("Pedido ") + pedido + QStringLiteral(" não encontrado na empresa"), corErro());
        return false;
    }
    // Sent only when the client has a type and that type has no id. The load afterwards brings the
    // id into both maps: as tipo_cliente_integracao_ravex, and as grupo_referenciaid for the
    // reference point.
    if (vazio(m_clienteRavex, "tipo_cliente_integracao_ravex") && !vazio(m_clienteRavex, "sequencial_tipo_cliente")) {
        enviarGrupoReferencia(QStringLiteral("enviarGrupoReferencia"), idApi);
        carregaPedidoRavex();
    }
    // A stored town id is enough, and the state is then not looked at. Without it the state comes
    // first, because the town is searched by the state's id, and a state already known from an
    // earlier export goes straight to the town.
    if (vazio(m_pedido, "id_cidade_ravex")) {
        if (vazio(m_pedido, "id_uf_ravex")) {
            if (!ObterEstado(QStringLiteral("obterEstado"), idApi))
                return false;
            carregaPedidoRavex();
        }
        if (vazio(m_pedido, "id_cidade_ravex") && !ObterCidade(QStringLiteral("obterCidade"), idApi))
            return false;
    } else {
        exibirLog(QStringLiteral("Cidade e Estado já parametrizados..."), corPasso());
    }
    if (vazio(m_clienteRavex, "cliente_integracao_ravex")) {
        // ObterCidade stored the town in the database but m_pedido still shows it empty. Without
        // this load enviarPontoReferencia would report the town as missing right after it was
        // found.
        carregaPedidoRavex();
        enviarPontoReferencia(QStringLiteral("enviarPontoReferencia"), idApi);
    }

    // A product on two lines goes once.
    const db::ResultSet produtos = itensPedido();
    QList<double> enviados;
    for (int i = 0; i < produtos.rowCount(); ++i) {
        m_itemPedido = linha(produtos, i);
        vSequencialProduto = m_itemPedido.value(QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble();
        if (!vazio(m_itemPedido, "prod_integracao_ravex") || enviados.contains(vSequencialProduto))
            continue;
        // The products sent before a failure keep their ids, so the next export skips them and
        // starts at this one.
        if (!enviarProdutos(QStringLiteral("enviarProdutos"), idApi))
            return false;
        enviados << vSequencialProduto;
    }
    m_itemPedido.clear();

    carregaPedidoRavex();
    // On a resumed export the order may already have its id. It is then not sent again and only
    // the lines still without one follow.
    if (vazio(m_pedido, "ped_integracao_ravex") && !enviarPedido(QStringLiteral("enviarPedido"), idApi))
        return false;

    // A new query and not the rows above: these now carry the order's id, needed in each line's
    // address, and the products' ids, needed in each line's body.
    const db::ResultSet itens = itensPedido();
    int enviadosItens = 0;
    for (int i = 0; i < itens.rowCount(); ++i) {
        m_itemPedido = linha(itens, i);
        vSequencialItemPedido = m_itemPedido.value(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).toDouble();
        if (vazio(m_itemPedido, "item_integracao_ravex") && !enviarItensPedido(QStringLiteral("enviarItensPedido"), idApi))
            return false;
        // Counts the lines already sent by an earlier export as well as those sent now, so a
        // resumed order can also reach the full number.
        ++enviadosItens;
    }
    m_itemPedido.clear();
    // An order without lines compares 0 with 0 and is marked as integrated as well.
    if (enviadosItens == itens.rowCount()) {
        // The order gets a row when it has none, and an existing one is updated only if its
        // situation is not yet 'E', so repeating the export of a finished order changes nothing
        // here. Only the first row returned is examined.
        const db::ResultSet marca = m_c.query(QStringLiteral("select id_pedido_integracao, situacao_integracao from korva_ven.pedido_integracao where sequencial_pedido = :pedido"),
                                              Params{}.set(QStringLiteral("pedido"), vSequencialPedido, ParamType::Float));
        if (marca.isEmpty())
            m_c.execute(QStringLiteral("insert into korva_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido, situacao_pedido, situacao_integracao, nome_arquivo)\n"
                                       "values (:id, :pedido, 'F', 'E', 'API')"),
                        Params{}
                            .set(QStringLiteral("id"), qint64(Sequence(QStringLiteral("korva_ven.sq_pedido_integracao"))), ParamType::Integer)
                            .set(QStringLiteral("pedido"), vSequencialPedido, ParamType::Float));
        else if (marca.value(0, 1).toString() != QLatin1String("E"))
            m_c.execute(QStringLiteral("update korva_ven.pedido_integracao set situacao_integracao = 'E' where id_pedido_integracao = :id"),
                        Params{}.set(QStringLiteral("id"), marca.value(0, 0)));
        exibirLog(QStringLiteral("Pedido ") + pedido + QStringLiteral(" integrado com sucesso..."), corSucesso());
    }
    exibirLog(QString(36, QLatin1Char('.')), corPasso());
    return true;
}

// The orders are those listed in korva.clausula_in under key 1, which must be filled beforehand;
// an empty list sends nothing and returns true. The first order to return false ends the run: with
// 10, 11 and 12 listed and 11 failing, 10 is complete, 11 keeps the ids it obtained and 12 is not
// tried. An order not found in the company also counts as such a failure.
bool MonitoramentoViagens::pedidosRavex(int idApi)
{
    const db::ResultSet lista = m_c.query(QStringLiteral("select p.sequencial_pedido from korva_ven.pedido p\n"
                                                         " where p.sequencial_pedido in (select c.numero from korva.clausula_in c where c.chave = 1)\n"
                                                         " order by p.sequencial_pedido"));
    for (int i = 0; i < lista.rowCount(); ++i) {
        // Set before the call because the queries, the bodies and the writes of the whole export
        // take the order from this member.
        vSequencialPedido = lista.value(i, 0).toDouble();
        if (!pedidoRavex(idApi, chaveNumero(vSequencialPedido)))
            return false;
    }
    return true;
}

} // namespace korva::integrations
